// One run of pyrelab-render: make the effect, draw its frames through the
// preview scene the editor shows (CGlView) in a headless OpenGL context, and
// write the picture or print the benchmark figures.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "renderoptions.h"

class KvCEffect;
class KvCSystemeParticule;

namespace Korvane {

// Told after each frame drawn: ticks drawn so far and in all. Answering false
// cancels the run, which then writes nothing and returns RenderExitCancelled.
using RenderProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Exit code of a run its caller cancelled (only callers in the same process can).
inline constexpr int RenderExitCancelled = 3;

// Runs the whole job. Messages for people go to `err` (prefixed with the
// program's name); the benchmark's figures and the check's verdict go to
// `out`. Returns the exit code.
//
// With `effect`, the run draws those values (the editor's, say) instead of
// reading options.effectPath; the path, when given, still says where the
// effect's texture is looked for first. The effect starts afresh: no
// particle it holds is drawn.
int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err,
              const RenderProgress &progress = {}, const KvCSystemeParticule *effect = nullptr);
// The same for a whole effect (every emitter, each with its texture name;
// a hidden one ticks without being drawn, as in the editor's preview; with
// options.emitter, the one of that name alone).
int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err,
              const RenderProgress &progress, const KvCEffect *effect);

}  // namespace Korvane
