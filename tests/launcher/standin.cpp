// Stand-in for a program the launcher starts: it records how it was started
// (its own path, its working directory, whether SIGXFSZ is ignored, then the
// data folder KORVANE_DATA gives it or "(unset)", one per line) in the file
// named by KV_STANDIN_MARKER, so a test can tell that it ran and from where.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const char *marker = std::getenv("KV_STANDIN_MARKER");
    if (marker == nullptr || argc < 1)
        return 1;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return 1;
    // Written aside and renamed, so a polling test never reads half a file.
    const std::string part = std::string(marker) + ".part";
    std::FILE *file = std::fopen(part.c_str(), "w");
    if (file == nullptr)
        return 1;
    struct sigaction action {};
    sigaction(SIGXFSZ, nullptr, &action);
    const char *data = std::getenv("KORVANE_DATA");
    std::fprintf(file, "%s\n%s\nSIGXFSZ %s\n%s\n", argv[0], cwd,
                 action.sa_handler == SIG_IGN ? "ignored" : "default",
                 data != nullptr ? data : "(unset)");
    if (std::fclose(file) != 0)
        return 1;
    return std::rename(part.c_str(), marker) == 0 ? 0 : 1;
}
