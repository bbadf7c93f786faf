// .part reading: the one-read parser that Load and the tools use, against
// fetching each of the 47 values with the per-value file forms (one open,
// read and close per value), on the editor's default file; and the reader of
// every emitter on files of 1 and 4 emitters (blocks found, then each one
// parsed as a file of its own), beside the one-emitter reader as baseline.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <cstdlib>
#include <unistd.h>

#include <string>

#include "math/kvtaggedtext.h"
#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"

namespace {

// A .part file written once per process and removed at exit.
const std::string &PartFile()
{
    static const std::string path = [] {
        std::string pattern = "/tmp/korvane-part-bench-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        KvCSystemeParticule system;
        WriteParticuleSystem(system, pattern);
        return pattern;
    }();
    static const struct Remove {
        ~Remove() { unlink(path.c_str()); }
    } remove;
    return path;
}

void BM_ReadParticuleSystemFile(benchmark::State &state)
{
    const std::string &path = PartFile();
    KvCSystemeParticule system;
    for (auto _ : state) {
        const bool ok = ReadParticuleSystemFile(path, system);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ReadParticuleSystemFile);

void BM_PerValueFileForms(benchmark::State &state)
{
    const std::string &path = PartFile();
    for (auto _ : state) {
        double sum = 0;
        for (const KvEffectValue &value : KvEffectDescription::Values) {
            // The file forms throw for a key the file leaves out.
            if (KvEffectDescription::IsOptional(value))
                continue;
            const std::string open = Korvane::KvPartOpenMarker(value.Key);
            const std::string close = Korvane::KvPartCloseMarker(value.Key);
            if (value.ReadAs == KvPartValueKind::Integer)
                sum += ExtractIntFromFile(path, open, close);
            else
                sum += ExtractFloatFromFile(path, open, close);
        }
        sum += static_cast<double>(ExtractStringFromFile(path,
                                                         Korvane::KvPartOpenMarker(Korvane::KvPartTextureKey),
                                                         Korvane::KvPartCloseMarker(Korvane::KvPartTextureKey))
                                       .size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PerValueFileForms);

// A file of `emitters` default emitters, written once per process.
const std::string &EffectFile(int emitters)
{
    static std::string paths[5];
    std::string &path = paths[emitters];
    if (path.empty()) {
        std::string pattern = "/tmp/korvane-effect-bench-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        KvCEffect effect;
        for (int i = 1; i < emitters; ++i)
            effect.InsertEmitter(effect.GetEmitterCount(), KvEffectEmitter{"emitter", {}, true});
        WriteParticuleEffect(effect, pattern);
        path = pattern;
        std::atexit([] {
            for (const std::string &written : paths)
                if (!written.empty())
                    unlink(written.c_str());
        });
    }
    return path;
}

void BM_ReadParticuleEffectFile(benchmark::State &state)
{
    const std::string &path = EffectFile(static_cast<int>(state.range(0)));
    KvCEffect effect;
    for (auto _ : state) {
        const bool ok = ReadParticuleEffectFile(path, effect);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["emitters"] = static_cast<double>(effect.GetEmitterCount());
}
BENCHMARK(BM_ReadParticuleEffectFile)->Arg(1)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
