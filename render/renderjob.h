// One run of pyrelab-render: make the effect, draw its frames through the
// preview scene the editor shows (CGlView) in a headless OpenGL context, and
// write the picture or print the benchmark figures.
#pragma once

#include <iosfwd>
#include <string>

#include "renderoptions.h"

namespace Korvane {

// Runs the whole job. Messages for people go to `err` (prefixed with the
// program's name); the benchmark's figures go to `out`. Returns the exit code.
int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err);

}  // namespace Korvane
