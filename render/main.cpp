// pyrelab-render: renders a particle effect through the editor's preview
// scene in a headless OpenGL context and writes it as PNG (or benchmarks it).
// See `pyrelab-render --help`.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "kvversion.h"
#include "renderjob.h"
#include "renderoptions.h"

namespace {

// Output that did not reach standard output (a full disk, a file-size limit)
// must not end as a success.
int CheckedExit(int status)
{
    if (std::cout.flush())
        return status;
    std::cerr << "pyrelab-render: cannot write to the standard output\n";
    return status == Korvane::RenderExitOk ? Korvane::RenderExitFailure : status;
}

}  // namespace

int main(int argc, char **argv)
{
    // Under a file-size limit (ulimit -f) a write beyond it fails and is
    // reported, instead of SIGXFSZ ending the program without a word; Mesa's
    // shader cache alone can go past a small limit.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Korvane::RenderParseResult parsed = Korvane::ParseRenderOptions(args);
    if (parsed.options.help) {
        std::cout << Korvane::RenderHelpText();
        return CheckedExit(Korvane::RenderExitOk);
    }
    if (parsed.options.version) {
        std::cout << "pyrelab-render " << Korvane::KvVersion << '\n'
                  << Korvane::KvCopyright << ", " << Korvane::KvLicence << '\n';
        return CheckedExit(Korvane::RenderExitOk);
    }
    if (!parsed.Ok()) {
        std::cerr << "pyrelab-render: " << parsed.error << "\n"
                  << "Try 'pyrelab-render --help' for more information.\n";
        return Korvane::RenderExitUsage;
    }
    return CheckedExit(Korvane::RunRender(parsed.options, std::cout, std::cerr));
}
