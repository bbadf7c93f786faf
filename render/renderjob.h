// One run of pyrelab-render: make the effect, draw its frames through the
// preview scene the editor shows (CGlView) in a headless OpenGL context, and
// write the picture or print the benchmark figures.
#pragma once

#include <iosfwd>
#include <string>

#include "renderoptions.h"

namespace Korvane {

// The data folder whose Textures/ holds the particle textures: `given` when
// not empty (it must be a folder), else ../Data from the working directory
// (where the editor looks), else the nearest Data folder with a Textures
// folder above `programDir`. Empty when none exists; *error is set only when
// `given` is not a folder.
std::string FindDataDir(const std::string &given, const std::string &programDir,
                        std::string *error);

// The folder of the running program, from /proc/self/exe; empty if unknown.
std::string ProgramDir();

// Runs the whole job. Messages for people go to `err` (prefixed with the
// program's name); the benchmark's figures go to `out`. Returns the exit code.
int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err);

}  // namespace Korvane
