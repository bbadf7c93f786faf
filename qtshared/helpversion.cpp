#include "helpversion.h"

#include <cstdio>
#include <cstring>

#include "kvversion.h"

namespace Korvane {

bool AnswerHelpOrVersion(int argc, char *argv[], const char *program, const char *help)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(help, stdout);
            return true;
        }
    }
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n%s, %s\n", program, KvVersion, KvCopyright, KvLicence);
            return true;
        }
    }
    return false;
}

}  // namespace Korvane
