// Fuzz target for the tagged-text helpers. Input: the opening marker, then
// the closing marker (each ended by a backslash and one more character, as
// FuzzedDataProvider reads them), then the text. Every form is checked
// against a plain reference: the text forms against a naive search and the C
// library's strtol/strtod, the file forms against the same text written to a
// scratch file with its line ends dropped by hand.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <unistd.h>

#include "kvexception.h"
#include "math/kvtaggedtext.h"

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "tagged text mismatch: %s\n", what);
        std::abort();
    }
}

// First position at or after from where needle starts, by brute force.
std::optional<size_t> NaiveFind(const std::string &hay, const std::string &needle, size_t from)
{
    for (size_t at = from; at + needle.size() <= hay.size(); ++at) {
        bool match = true;
        for (size_t k = 0; k < needle.size() && match; ++k)
            match = hay[at + k] == needle[k];
        if (match)
            return at;
    }
    return std::nullopt;
}

std::optional<std::string> Reference(const std::string &text, const std::string &open,
                                     const std::string &close)
{
    const auto at = NaiveFind(text, open, 0);
    if (!at)
        return std::nullopt;
    const size_t start = *at + open.size();
    const auto end = NaiveFind(text, close, start);
    if (!end)
        return std::nullopt;
    return text.substr(start, *end - start);
}

std::string DropLineEndsByHand(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            out.push_back(text[i]);
        else if (i > 0 && text[i - 1] == '\r')
            out.pop_back();
    }
    return out;
}

bool SameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs fn and answers its value, or none when it threw KvCExpStringNotFound.
template <class Fn>
auto ValueOrNotFound(Fn fn) -> std::optional<decltype(fn())>
{
    try {
        return fn();
    } catch (const KvCExpStringNotFound &) {
        return std::nullopt;
    }
}

void CheckTextForms(const std::string &text, const std::string &open, const std::string &close)
{
    const auto expected = Reference(text, open, close);
    const auto value = ValueOrNotFound([&] { return ExtractString(text, open, close); });
    const auto asInt = ValueOrNotFound([&] { return ExtractInt(text, open, close); });
    const auto asFloat = ValueOrNotFound([&] { return ExtractFloat(text, open, close); });
    Check(value.has_value() == expected.has_value(), "string form found / not found");
    Check(asInt.has_value() == expected.has_value(), "int form found / not found");
    Check(asFloat.has_value() == expected.has_value(), "float form found / not found");
    if (!expected)
        return;
    Check(*value == *expected, "string form value");
    Check(*asInt == static_cast<int>(std::strtol(expected->c_str(), nullptr, 10)), "int value");
    Check(SameFloat(*asFloat, static_cast<float>(std::strtod(expected->c_str(), nullptr))),
          "float value");
}

// The scratch file: created, unlinked at once so that no run leaves it
// behind, and read back through its /proc path.
struct Scratch {
    int fd;
    std::string path;
};

const Scratch &ScratchFile()
{
    static const Scratch scratch = [] {
        // In memory where the machine offers it: the file is rewritten for
        // every input.
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/taggedtext_fuzz-XXXXXX"
                                                             : "/tmp/taggedtext_fuzz-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        unlink(pattern.c_str());
        return Scratch{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return scratch;
}

void WriteScratch(const std::string &text)
{
    const Scratch &scratch = ScratchFile();
    if (ftruncate(scratch.fd, 0) != 0 ||
        pwrite(scratch.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        std::abort();
}

void CheckFileForms(const std::string &text, const std::string &open, const std::string &close)
{
    WriteScratch(text);
    const std::string &path = ScratchFile().path;
    const std::string joined = DropLineEndsByHand(text);
    Check(ReadTaggedText(path) == joined, "file text");
    const auto expected = Reference(joined, open, close);
    const auto value =
        ValueOrNotFound([&] { return ExtractStringFromFile(path, open, close); });
    const auto asInt =
        ValueOrNotFound([&] { return ExtractIntFromFile(path, open, close); });
    const auto asFloat =
        ValueOrNotFound([&] { return ExtractFloatFromFile(path, open, close); });
    Check(value == expected, "file string form");
    Check(asInt.has_value() == expected.has_value(), "file int form found / not found");
    Check(asFloat.has_value() == expected.has_value(), "file float form found / not found");
    if (!expected)
        return;
    Check(*asInt == KvAtoiC(*expected), "file int value");
    Check(SameFloat(*asFloat, static_cast<float>(KvAtofC(*expected))), "file float value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string open = input.ConsumeRandomLengthString(16);
    const std::string close = input.ConsumeRandomLengthString(16);
    const std::string text = input.ConsumeRemainingBytesAsString();
    CheckTextForms(text, open, close);
    CheckFileForms(text, open, close);
    return 0;
}
