// pyrelab-render: renders a particle effect through the editor's preview
// scene in a headless OpenGL context and writes it as PNG (or benchmarks it).
// See `pyrelab-render --help`.
#include <iostream>
#include <string>
#include <vector>

#include "renderjob.h"
#include "renderoptions.h"

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Korvane::RenderParseResult parsed = Korvane::ParseRenderOptions(args);
    if (parsed.options.help) {
        std::cout << Korvane::RenderHelpText();
        return Korvane::RenderExitOk;
    }
    if (!parsed.Ok()) {
        std::cerr << "pyrelab-render: " << parsed.error << "\n"
                  << "Try 'pyrelab-render --help' for more information.\n";
        return Korvane::RenderExitUsage;
    }
    return Korvane::RunRender(parsed.options, std::cout, std::cerr);
}
