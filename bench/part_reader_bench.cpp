// .part reading: the one-read parser that Load and the tools use, against
// fetching each of the 47 values with the per-value file forms (one open,
// read and close per value), on the editor's default file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "math/kvtaggedtext.h"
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

}  // namespace

BENCHMARK_MAIN();
