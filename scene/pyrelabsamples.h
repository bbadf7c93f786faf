// The sample effects shipped under Data/ParticuleSystem/. Each is a recipe
// of editor moves: start from the editor's reset, pick the emitter, the
// particle kind, the texture and the blend mode, and put rows at spin
// positions. Applying a recipe goes through the values' facts, so a
// sample holds exactly the values the editor would have after the same
// clicks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "object/kvcsystemeparticule.h"

struct CPyrelabSample {
    const char *pszFile;  // file name under Data/ParticuleSystem/
    const char *pszTitle;
    int nEmitter;
    int nParticleType;
    const char *pszTexture;
    int nBlend;  // KvCSystemeParticule::BlendMode
    std::vector<std::pair<const char *, int>> Positions;  // row name, spin position
    // Curves over the life as their file text, by file key ("SizeKeys", ...),
    // as the curve editor's key text would be typed.
    std::vector<std::pair<const char *, const char *>> Curves = {};
};

// A soft white glow (Data/Textures/glow.bmp), the texture of the first
// samples; still shipped for the effects that name it. The samples' own
// sprite textures are drawn by scripts/make-sprites.py.
constexpr const char *PyrelabGlowTextureName = "glow.bmp";

// The glow as a 64 x 64 24-bit Windows bitmap: white in the middle fading to
// black at the rim, so additive blending shows a round soft particle.
std::string PyrelabGlowBitmap();

// The recipes, default effect first.
const std::vector<CPyrelabSample> &PyrelabSamples();

// Builds the effect of a recipe in system. Throws std::invalid_argument for
// a row name the table lacks, a position outside the row's range or a curve
// that is none.
void ApplyPyrelabSample(const CPyrelabSample &sample, KvCSystemeParticule &system);
