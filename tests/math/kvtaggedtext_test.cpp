// Tagged text: the search rule, the conversions (as the C library reads
// numbers in the "C" locale, whatever locale is set) and the file forms with
// their one-pass read.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "kvexception.h"
#include "math/kvtaggedtext.h"

namespace {

using namespace std::string_literals;

// What the C library reads; the test programs run in the "C" locale.
int LibAtoi(const std::string &s) { return std::atoi(s.c_str()); }
// Narrowed to float so it compares exactly with ExtractFloat's float result.
float LibAtof(const std::string &s) { return static_cast<float>(std::atof(s.c_str())); }

// NaN never equals itself, so an expected NaN is checked with isnan; any other value must match
// exactly. The what argument labels the failure.
void ExpectSameFloat(float actual, float expected, const std::string &what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what;
    else
        EXPECT_EQ(actual, expected) << what;
}

// One search case: the text, the two markers, the exact string expected between them, and what the
// int and float readers make of it.
struct TextCase {
    const char *name;
    std::string text;
    std::string open, close;
    std::string value;
    int asInt;
    float asFloat;
};

// The cases show the rule: take the first opening marker, then the first closing marker after its
// end, and return everything between them verbatim. For example, with "<V" and "V>" in "<V>V>1V>",
// the search for "V>" starts at index 2, finds it at 3, and returns ">". A leading closing marker
// is skipped, and an empty opening marker matches at 0. An embedded NUL stays in the string, but
// atoi stops there, giving 4. Hexadecimal reads as 0 for atoi but 16 for atof.
const TextCase kTextCases[] = {
    {"plain", "a<V>12<#V>b", "<V>", "<#V>", "12", 12, 12.0f},
    {"empty", "<V><#V>", "<V>", "<#V>", "", 0, 0.0f},
    {"blanks belong to the value", "<V> 7.5x<#V>", "<V>", "<#V>", " 7.5x", 7, 7.5f},
    {"first value only", "<V>1<#V><V>2<#V>", "<V>", "<#V>", "1", 1, 1.0f},
    {"closing marker in front ignored", "<#V>9<V>3<#V>", "<V>", "<#V>", "3", 3, 3.0f},
    {"second opening marker is value", "<V><V>5<#V>", "<V>", "<#V>", "<V>5", 0, 0.0f},
    {"sign and trailing text", "<V>  -42abc<#V>", "<V>", "<#V>", "  -42abc", -42, -42.0f},
    {"exponent", "<V>1e3<#V>", "<V>", "<#V>", "1e3", 1, 1000.0f},
    {"hexadecimal for atof only", "<V>0x10<#V>", "<V>", "<#V>", "0x10", 0, 16.0f},
    {"comma ends the number", "<V>2,5<#V>", "<V>", "<#V>", "2,5", 2, 2.0f},
    {"not a number", "<V>abc<#V>", "<V>", "<#V>", "abc", 0, 0.0f},
    {"zero inside the value", "<V>4\0" "5<#V>"s, "<V>", "<#V>", "4\0" "5"s, 4, 4.0f},
    {"path", "../Data/ParticuleSystem/fire.part", "/Data/ParticuleSystem/", ".part", "fire", 0,
     0.0f},
    {"closing marker searched from behind the opening one", "<V>V>1V>", "<V", "V>", ">", 0,
     0.0f},
    {"empty opening marker", "9<#V>", "", "<#V>", "9", 9, 9.0f},
    {"empty closing marker", "<V>9", "<V>", "", "", 0, 0.0f},
    {"markers with blanks", "< V >8< #V >", "< V >", "< #V >", "8", 8, 8.0f},
};

// Found by gtest through argument lookup, so a failing case is printed by its name rather than as
// raw bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class TaggedTextCases : public ::testing::TestWithParam<TextCase> {};

}  // namespace

// Every case goes through all three readers, and the int and float readers are also compared with
// the C library's reading of the extracted value.
TEST_P(TaggedTextCases, AllThreeTextFormsFollowTheSearchRule)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(ExtractString(c.text, c.open, c.close), c.value);
    EXPECT_EQ(ExtractInt(c.text, c.open, c.close), c.asInt);
    EXPECT_EQ(ExtractFloat(c.text, c.open, c.close), c.asFloat);
    // And exactly what atoi and atof make of the value.
    EXPECT_EQ(ExtractInt(c.text, c.open, c.close), LibAtoi(c.value));
    ExpectSameFloat(ExtractFloat(c.text, c.open, c.close), LibAtof(c.value), c.name);
}

// Gtest names may hold only letters, digits and underscores, so every other character becomes '_'
// ("first value only" becomes "first_value_only"). The cast to unsigned char keeps isalnum defined
// for bytes above 127.
INSTANTIATE_TEST_SUITE_P(KvTaggedText, TaggedTextCases, ::testing::ValuesIn(kTextCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Texts where a marker is missing or out of order: "<#V>1<V>" has its closing marker only before
// the opening one, and "<V<#V>" has no whole opening marker. All three readers throw the same
// exception.
TEST(KvTaggedText, MissingMarkerThrowsStringNotFound)
{
    const std::string texts[] = {"", "no markers", "<V>12", "12<#V>", "<#V>1<V>", "<V<#V>"};
    for (const std::string &text : texts) {
        EXPECT_THROW(ExtractString(text, "<V>", "<#V>"), KvCExpStringNotFound) << text;
        EXPECT_THROW(ExtractInt(text, "<V>", "<#V>"), KvCExpStringNotFound) << text;
        EXPECT_THROW(ExtractFloat(text, "<V>", "<#V>"), KvCExpStringNotFound) << text;
    }
    // The closing marker may not overlap the opening one.
    EXPECT_THROW(ExtractString("<V>", "<V", "V>"), KvCExpStringNotFound);
}

// Lengths on either side of 255 and far beyond must come back unshortened.
TEST(KvTaggedText, LongValuesAreKeptWhole)
{
    for (size_t length : {254u, 255u, 256u, 100000u}) {
        const std::string value(length, 'x');
        EXPECT_EQ(ExtractString("<V>" + value + "<#V>", "<V>", "<#V>"), value) << length;
    }
    // atoi skips leading blanks, so a number starting after 300 blanks still reads as 123.
    const std::string digits = std::string(300, ' ') + "123";
    EXPECT_EQ(ExtractInt("<V>" + digits + "<#V>", "<V>", "<#V>"), 123);
}

TEST(KvTaggedText, ConversionsMatchTheCLibrary)
{
    // Inputs cover whitespace, lone signs, values past the int range, exponent overflow and
    // underflow, nan and inf spellings, hexadecimal integers and floats, cut-off exponents and
    // leading zeros. KvAtoiC and KvAtofC must give what atoi and atof give for each.
    const std::string inputs[] = {
        "",      " \t\n 12", "-0",     "+",          "-",    "+7",  "2147483647", "2147483648",
        "-2147483649", "99999999999", "1e400", "-1e400", "1e-50", "nan", "inf", "-INF",
        "0x1A",  "0x1p-2",   "1.5e",   ".5",         "5.",   " .e1", "3.4028236e38", "007",
    };
    for (const std::string &s : inputs) {
        EXPECT_EQ(KvAtoiC(s), LibAtoi(s)) << s;
        // Compared at double precision, as KvAtofC returns it; a NaN result is checked with isnan
        // instead.
        const double expected = std::atof(s.c_str());
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(KvAtofC(s))) << s;
        else
            EXPECT_EQ(KvAtofC(s), expected) << s;
    }
}

TEST(KvTaggedText, DecimalCommaLocaleChangesNothing)
{
    // setlocale returns null when the locale is not installed, and the test is skipped then.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not generated (scripts/install-deps.sh makes it)";
    // The library itself now stops at the point...
    const double libraryReading = std::atof("7.5");
    // All readings happen while the decimal-comma locale is set. "2,5" still reads as 2.0, because
    // a comma ends a number in the "C" locale, and "-12.5" reads as the int −12.
    const float fromText = ExtractFloat("<V>7.5<#V>", "<V>", "<#V>");
    const double commaReading = KvAtofC("2,5");
    const int intReading = ExtractInt("<V>-12.5<#V>", "<V>", "<#V>");
    // Set back before the checks, so later tests run in the "C" locale whatever the results here.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(libraryReading, 7.0);
    // ...but the helpers read as in the "C" locale.
    EXPECT_EQ(fromText, 7.5f);
    EXPECT_EQ(commaReading, 2.0);
    EXPECT_EQ(intReading, -12);
}

namespace {

// A scratch folder for the files of one test.
class KvTaggedTextFile : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place and creates the folder, which is why the pattern is a
    // writable string. If it fails, ASSERT_NE ends SetUp and the test fails.
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvtagged-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Removes the folder recursively, including the pipe made below.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Opened in binary mode, so "\r\n" and lone "\r" reach the file as given. The stream closes on
    // return, before the path is used. The same name is overwritten on each call.
    std::string Write(const std::string &name, const std::string &content)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }

    std::filesystem::path m_dir;
};

// One file form: the raw content and the single joined string ReadTaggedText must return.
struct FileCase {
    const char *name;
    std::string content;
    std::string joined;
};

// Each line's "\n" is dropped and the lines are joined, so markers split across lines become whole
// again. Only one "\r" right before "\n" is dropped: "x\r\r\n" keeps one "\r", and a lone "\r"
// stays. Empty lines vanish.
const FileCase kFileCases[] = {
    {"lines are joined", "<V>1\n2<#V>\n", "<V>12<#V>"},
    {"opening marker split", "<V\n>5<#V>", "<V>5<#V>"},
    {"closing marker split", "<V>5<#\nV>\n\n", "<V>5<#V>"},
    {"windows line ends", "a\r\n<V>3.5\r\n<#V>\r\n", "a<V>3.5<#V>"},
    {"lone carriage return stays", "<V>1\r2<#V>\r", "<V>1\r2<#V>\r"},
    {"only the last carriage return goes", "<V>x\r\r\n<#V>", "<V>x\r<#V>"},
    {"no line end at the end", "<V>9<#V>", "<V>9<#V>"},
    {"empty lines", "\n\n<V>\n\n4\n<#V>\n\n", "<V>4<#V>"},
};

}  // namespace

TEST_F(KvTaggedTextFile, LineEndsAreDroppedAndLinesJoined)
{
    for (const FileCase &c : kFileCases) {
        const std::string path = Write("case.txt", c.content);
        EXPECT_EQ(ReadTaggedText(path), c.joined) << c.name;
        // The file readers must give what the string readers give on the joined text.
        const std::string value = ExtractString(c.joined, "<V>", "<#V>");
        EXPECT_EQ(ExtractStringFromFile(path, "<V>", "<#V>"), value) << c.name;
        EXPECT_EQ(ExtractIntFromFile(path, "<V>", "<#V>"), LibAtoi(value)) << c.name;
        EXPECT_EQ(ExtractFloatFromFile(path, "<V>", "<#V>"), LibAtof(value)) << c.name;
    }
    // "1\n2" joins to "12", and "3.\r\n25" to "3.25", so a number can span lines.
    EXPECT_EQ(ExtractIntFromFile(Write("a.txt", "<V>1\n2<#V>"), "<V>", "<#V>"), 12);
    EXPECT_EQ(ExtractFloatFromFile(Write("b.txt", "<V>3.\r\n25<#V>"), "<V>", "<#V>"), 3.25f);
}

TEST_F(KvTaggedTextFile, LongLinesAndValuesAreKeptWhole)
{
    const std::string longValue(100000, 'v');
    EXPECT_EQ(ExtractStringFromFile(Write("long.txt", "<V>" + longValue + "<#V>\n"), "<V>", "<#V>"),
              longValue);

    // A thousand lines of 300 characters each, every one longer than 255.
    std::string content, joined;
    for (int i = 0; i < 1000; ++i) {
        // Each line starts with its index and then repeats one letter, with the letters cycling
        // through a–z, so a dropped or doubled line would change the joined text.
        const std::string line = std::to_string(i) + std::string(300, 'a' + i % 26);
        content += line + "\n";
        joined += line;
    }
    content += "<V>77<#V>\n";
    joined += "<V>77<#V>";
    const std::string path = Write("lines.txt", content);
    EXPECT_EQ(ReadTaggedText(path), joined);
    EXPECT_EQ(ExtractIntFromFile(path, "<V>", "<#V>"), 77);
}

// The file exists but lacks a closing marker, so the error is StringNotFound, not a file error. An
// empty file reads as "" and then fails the same way.
TEST_F(KvTaggedTextFile, MissingMarkerThrowsStringNotFound)
{
    const std::string path = Write("nomarker.txt", "<V>12\n");
    EXPECT_THROW(ExtractStringFromFile(path, "<V>", "<#V>"), KvCExpStringNotFound);
    EXPECT_THROW(ExtractIntFromFile(path, "<V>", "<#V>"), KvCExpStringNotFound);
    EXPECT_THROW(ExtractFloatFromFile(path, "<V>", "<#V>"), KvCExpStringNotFound);
    const std::string empty = Write("empty.txt", "");
    EXPECT_EQ(ReadTaggedText(empty), "");
    EXPECT_THROW(ExtractStringFromFile(empty, "<V>", "<#V>"), KvCExpStringNotFound);
}

TEST_F(KvTaggedTextFile, MissingFileThrowsFileNotFound)
{
    const std::string missing = (m_dir / "no-such-file.part").string();
    // The real file's path followed by a NUL and more text must fail as a whole rather than open
    // the file named before the NUL. The empty path must fail too.
    const std::string withZero = Write("real.txt", "<V>1<#V>") + "\0.other"s;
    for (const std::string &path : {missing, withZero, std::string()}) {
        EXPECT_THROW(ReadTaggedText(path), KvCExpFileNotFound) << path;
        EXPECT_THROW(ExtractStringFromFile(path, "<V>", "<#V>"), KvCExpFileNotFound) << path;
        EXPECT_THROW(ExtractIntFromFile(path, "<V>", "<#V>"), KvCExpFileNotFound) << path;
        EXPECT_THROW(ExtractFloatFromFile(path, "<V>", "<#V>"), KvCExpFileNotFound) << path;
    }
}

TEST_F(KvTaggedTextFile, WhatIsNoRegularFileIsARefusedRead)
{
    // A pipe without a writer, a device and a folder can be opened but have
    // no size to bound the read: refused at once, never waited on.
    const std::string fifo = (m_dir / "pipe").string();
    // Mode 0600 makes a named pipe with no writer, which would block a plain read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The pipe, an endless device and the scratch folder itself must each throw FileReadError,
    // both from the raw read and from a file reader.
    for (const std::string &path : {fifo, std::string("/dev/zero"), m_dir.string()}) {
        EXPECT_THROW(ReadTaggedText(path), KvCExpFileReadError) << path;
        EXPECT_THROW(ExtractIntFromFile(path, "<V>", "<#V>"), KvCExpFileReadError) << path;
    }
}
