// Fuzz target for the .part parser. Input: the text of a particle-system file
// (line ends dropped as the file read drops them). Both parse forms must
// agree; a text that parses is applied to a system, and what the writer then
// makes of that system must parse again and, written once more, give the
// same text: reading never produces a system that cannot be saved and
// reopened as it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvexception.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "part reader mismatch: %s\n", what);
        std::abort();
    }
}

std::string WithoutLineEnds(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c != '\n' && c != '\r')
            out.push_back(c);
    }
    return out;
}

// Applies the text to a fresh system and answers what the writer makes of it.
std::string Rewrite(const std::string &text)
{
    KvParticuleFileValues values;
    std::string missing;
    Check(ParseParticuleSystem(text, values, &missing), "written text parses");
    KvCSystemeParticule system;
    ApplyParticuleSystem(values, system);
    return FormatParticuleSystem(system);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    KvParticuleFileValues values;
    std::string missing;
    const bool parsed = ParseParticuleSystem(text, values, &missing);
    bool threw = false;
    try {
        ParseParticuleSystem(text);
    } catch (const KvCExpStringNotFound &) {
        threw = true;
    } catch (const KvCExpParameterConversionError &) {
        threw = true;  // a NUL byte in a value
    }
    Check(parsed != threw, "both forms agree");
    Check(parsed || !missing.empty(), "a failure names its key");
    if (!parsed)
        return 0;

    KvCSystemeParticule system;
    ApplyParticuleSystem(values, system);
    const std::string first = FormatParticuleSystem(system);
    const std::string second = Rewrite(WithoutLineEnds(first));
    Check(Rewrite(WithoutLineEnds(second)) == second, "save, open, save gives the same file");
    return 0;
}
