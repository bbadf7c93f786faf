// What the drawing benchmarks share: the machine's load for every figure,
// the heavy on-screen effect, and the quads a driver alone would be handed.
#pragma once

#include <string>
#include <vector>

#include "object/kvcparticule.h"
#include "object/kvcsystemeparticule.h"

namespace KvBench {

// The 1-, 5- and 15-minute load averages, as /proc/loadavg gives them.
std::string LoadAverage();

// The heavy on-screen effect: 10 000 sprites with `texture` born in a
// 4 x 2 x 4 cube without velocity (lives 1 to 1000, 100 a tick), warmed up
// to its cap from seed 1 and paused.
void StartHeavyEffect(KvCSystemeParticule &system, int texture, int blend);

// One vertex as the engine's batches give them (GL_T2F_C4UB_V3F).
struct QuadVertex {
    float s, t;
    unsigned char rgba[4];
    float x, y, z;
};

// The billboards among `particles` as quads, made with the particle's own
// arithmetic and the current model-view matrix, in array order (the dead
// left out).
std::vector<QuadVertex> BillboardQuads(const std::vector<KvCParticule> &particles);

}  // namespace KvBench
