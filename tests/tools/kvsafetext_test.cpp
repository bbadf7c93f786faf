// SafeText: names from files are shown with their control characters and
// broken bytes escaped and their length bounded; plain names pass untouched.
#include <gtest/gtest.h>

#include <string>

#include "tools/kvsafetext.h"

using Korvane::SafeText;
using Korvane::SafeTextMaxCharacters;

namespace {

// Builds long inputs from a multibyte piece, so byte and character counts differ:
// Repeat("\xc3\xa9", 201) gives 402 bytes but 201 characters.
std::string Repeat(const std::string &piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Printable ASCII and well-formed UTF-8 pass unchanged. Control bytes, C1 controls (raw or UTF-8
// encoded) and malformed UTF-8 (overlong, surrogate, beyond U+10FFFF, cut off) become \xNN, one
// per byte. \r, \n and \t get their short escapes.
TEST(SafeText, ShowsControlCharactersAndBrokenBytesEscaped)
{
    // std::string fields let the NUL case keep its embedded zero byte, which a const char * would
    // end at.
    const struct {
        const char *what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain name", "twirl.bmp", "twirl.bmp"},
        {"empty", "", ""},
        {"spaces, quotes and a backslash", "fire ball \"1\" C:\\x.bmp", "fire ball \"1\" C:\\x.bmp"},
        {"ESC sequence that clears the screen", "glow\x1b[2J\x1b]0;owned\x07.bmp",
         "glow\\x1b[2J\\x1b]0;owned\\x07.bmp"},
        {"carriage return hiding a prefix", "evil\rgood.bmp", "evil\\rgood.bmp"},
        {"line feed and tab", "a\nb\tc", "a\\nb\\tc"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"UTF-8 kept", "flamme-\xc3\xa9t\xc3\xa9 \xe7\x81\xab \xf0\x9f\x94\xa5",
         "flamme-\xc3\xa9t\xc3\xa9 \xe7\x81\xab \xf0\x9f\x94\xa5"},
        {"C1 control in UTF-8 (CSI)", "a\xc2\x9b" "2Jb", "a\\xc2\\x9b2Jb"},
        {"raw C1 byte", "a\x9b" "2J", "a\\x9b2J"},
        {"Latin-1 byte", "caf\xe9", "caf\\xe9"},
        {"stray continuation byte", "\x80x", "\\x80x"},
        {"overlong slash", "a\xc0\xaf" "b", "a\\xc0\\xafb"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut-off sequence at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"cut-off sequence before a control", "\xe2\x82\x1b", "\\xe2\\x82\\x1b"},
    };
    for (const auto &c : cases) {
        // All cases share one EXPECT, so the trace names the failing case.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SafeText(c.in), c.out);
    }
}

// The limit counts characters, not bytes: 201 'a' keep 200, then the ellipsis and the full input
// length in bytes. 300 ESC bytes keep 200 escapes, 800 characters of output, so the limit applies
// to input characters rather than output length.
TEST(SafeText, LongNamesAreCutWithTheirLength)
{
    // Marker placed after the kept part and before the byte count.
    const std::string ellipsis = "\u2026";
    const struct {
        const char *what;
        std::string in;
        std::string out;
    } cases[] = {
        {"exactly the limit", std::string(SafeTextMaxCharacters, 'a'),
         std::string(SafeTextMaxCharacters, 'a')},
        {"one over", std::string(SafeTextMaxCharacters + 1, 'a'),
         std::string(SafeTextMaxCharacters, 'a') + ellipsis + " (201 bytes)"},
        {"100 KB", std::string(100000, 'n'),
         std::string(SafeTextMaxCharacters, 'n') + ellipsis + " (100000 bytes)"},
        // Characters, not bytes, are counted, and none is cut in half.
        {"200 two-byte characters", Repeat("\xc3\xa9", 200), Repeat("\xc3\xa9", 200)},
        {"201 two-byte characters", Repeat("\xc3\xa9", 201),
         Repeat("\xc3\xa9", 200) + ellipsis + " (402 bytes)"},
        {"long run of escapes", std::string(300, '\x1b'),
         Repeat("\\x1b", 200) + ellipsis + " (300 bytes)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SafeText(c.in), c.out);
    }
}

}  // namespace
