/*
 * Splits captured text into lines and keeps a GL driver module resident for the life of the
 * process; the two are independent helpers.
 */
#include "capture.h"

#include <dlfcn.h>

namespace KvTest {

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        // A text ending in '\n' stops the loop with start equal to its size, so no empty last line
        // is added; "a\n\nb" gives "a", "", "b".
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> CoutCapture::Lines() const { return SplitLines(Text()); }

void KeepGlDriverLoaded()
{
    // Loaded here first and never deleted, later closes by GLX leave it be.
    for (const char *path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        // RTLD_NODELETE keeps the module mapped even after a later dlclose; the first path that
        // opens ends the search, and when none opens nothing happens.
        if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr)
            return;
    }
}

}  // namespace KvTest
