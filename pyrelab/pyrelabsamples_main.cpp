// pyrelab-samples FOLDER: writes the sample effects (fire, smoke, snow,
// fountain, spiral) as .part files into FOLDER, through the engine's writer.
#include <cstdio>
#include <exception>
#include <string>

#include "object/kvparticulefile.h"
#include "pyrelabsamples.h"

int main(int argc, char *argv[])
{
    // The program takes exactly one argument, the folder; anything else prints the usage line and
    // exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Stays 0 only if every sample is written. Any failure makes it 1, while the remaining samples
    // are still tried.
    int status = 0;
    for (const CPyrelabSample &sample : PyrelabSamples()) {
        try {
            // A fresh system for each sample, so no settings carry over from the previous one.
            KvCSystemeParticule system;
            ApplyPyrelabSample(sample, system);
            const std::string path = folder + "/" + sample.pszFile;
            std::string error;
            if (!WriteParticuleSystem(system, path, &error)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                status = 1;
                continue;
            }
            std::printf("%s\n", path.c_str());
        } catch (const std::exception &e) {
            // Errors from building or writing a sample are reported under its file name and do not
            // stop the loop.
            std::fprintf(stderr, "%s: %s\n", sample.pszFile, e.what());
            status = 1;
        }
    }
    return status;
}
