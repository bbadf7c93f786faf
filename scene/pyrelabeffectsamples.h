// The sample effects of several emitters shipped under Data/ParticuleSystem/:
// each emitter a recipe of editor moves as the one-emitter samples are
// (pyrelabsamples.h), named, in the order they are drawn.
#pragma once

#include <vector>

#include "object/kvceffect.h"
#include "pyrelabsamples.h"

// One emitter of a layered sample; its recipe's pszFile and pszTitle are unused.
struct CPyrelabLayer {
    const char *pszName;
    CPyrelabSample Recipe;
};

struct CPyrelabEffectSample {
    const char *pszFile;  // file name under Data/ParticuleSystem/
    const char *pszTitle;
    std::vector<CPyrelabLayer> Layers;
};

// The recipes.
const std::vector<CPyrelabEffectSample> &PyrelabEffectSamples();

// Builds the effect of a recipe: one named emitter per layer, in order.
// Throws as ApplyPyrelabSample does.
void ApplyPyrelabEffectSample(const CPyrelabEffectSample &sample, KvCEffect &effect);
