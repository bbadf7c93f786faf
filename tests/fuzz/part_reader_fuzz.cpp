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
#include <vector>

#include "kvexception.h"
#include "object/kvceffect.h"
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

// The effect the parsed emitters make, as the tools' reader makes it.
KvCEffect EffectOf(const std::vector<KvEffectEmitterValues> &parsed)
{
    std::vector<KvEffectEmitter> emitters(parsed.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        emitters[i].Name = parsed[i].Name;
        ApplyParticuleSystem(parsed[i].Values, emitters[i].System);
        if (parsed[i].Values.HasTexture)
            emitters[i].System.SetTextureName(parsed[i].Values.Texture);
    }
    KvCEffect effect;
    effect.SetEmitters(std::move(emitters));
    return effect;
}

std::string RewriteEffect(const std::string &text)
{
    std::vector<KvEffectEmitterValues> parsed;
    std::string reason;
    Check(ParseParticuleEffect(text, parsed, &reason), "written effect parses");
    return FormatParticuleEffect(EffectOf(parsed));
}

void CheckEffect(const std::string &text)
{
    std::vector<KvEffectEmitterValues> parsed;
    std::string reason;
    if (!ParseParticuleEffect(text, parsed, &reason)) {
        Check(!reason.empty(), "a refused effect says why");
        return;
    }
    Check(!parsed.empty(), "an effect has an emitter");
    const KvCEffect effect = EffectOf(parsed);
    Check(effect.GetEmitterCount() == parsed.size(), "every emitter is kept");
    const std::string first = FormatParticuleEffect(effect);
    const std::string second = RewriteEffect(WithoutLineEnds(first));
    Check(RewriteEffect(WithoutLineEnds(second)) == second, "an effect saved, opened, saved is the same file");
    // Without blocks or a name the effect's file is the one system's file.
    if (parsed.size() == 1 && parsed.front().Name.empty()) {
        KvCSystemeParticule system;
        ApplyParticuleSystem(parsed.front().Values, system);
        if (parsed.front().Values.HasTexture)
            system.SetTextureName(parsed.front().Values.Texture);
        Check(FormatParticuleSystem(system) == first, "a one-emitter effect is written as one system");
    }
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
    CheckEffect(text);
    if (!parsed)
        return 0;

    KvCSystemeParticule system;
    ApplyParticuleSystem(values, system);
    const std::string first = FormatParticuleSystem(system);
    const std::string second = Rewrite(WithoutLineEnds(first));
    Check(Rewrite(WithoutLineEnds(second)) == second, "save, open, save gives the same file");
    return 0;
}
