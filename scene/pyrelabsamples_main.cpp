// pyrelab-samples DATA: writes the sample effects (those of several emitters
// too) as .part files into
// DATA/ParticuleSystem through the engine's writer, and the glow texture into
// DATA/Textures/glow.bmp. (The samples' sprite textures come from
// scripts/make-sprites.py.)
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "object/kvceffect.h"
#include "object/kvparticulefile.h"
#include "pyrelabeffectsamples.h"
#include "pyrelabsamples.h"

int main(int argc, char *argv[])
{
    // A write beyond a file-size limit fails with a message, as in the tools.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/ParticuleSystem";
    int status = 0;
    const std::string texture = std::string(argv[1]) + "/Textures/" + PyrelabGlowTextureName;
    const std::string glow = PyrelabGlowBitmap();
    std::ofstream out(texture, std::ios::binary | std::ios::trunc);
    if (!out.write(glow.data(), static_cast<std::streamsize>(glow.size())) || !out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", texture.c_str());
        status = 1;
    } else {
        std::printf("%s\n", texture.c_str());
    }
    // A one-emitter effect is written exactly as its system alone.
    std::vector<std::pair<std::string, KvCEffect>> effects;
    const auto make = [&](const char *pszFile, auto &&apply) {
        KvCEffect effect;
        try {
            apply(effect);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", pszFile, e.what());
            status = 1;
            return;
        }
        effects.emplace_back(pszFile, std::move(effect));
    };
    for (const CPyrelabSample &sample : PyrelabSamples())
        make(sample.pszFile, [&](KvCEffect &effect) { ApplyPyrelabSample(sample, effect.GetSystem(0)); });
    for (const CPyrelabEffectSample &sample : PyrelabEffectSamples())
        make(sample.pszFile, [&](KvCEffect &effect) { ApplyPyrelabEffectSample(sample, effect); });
    for (const auto &[file, effect] : effects) {
        const std::string path = folder + "/" + file;
        std::string error;
        if (!WriteParticuleEffect(effect, path, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            status = 1;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return status;
}
