// The .part writer: every line byte for byte, number formats whatever the
// locale, and a save that never destroys the file it replaces.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "particle_helpers.h"

namespace {

// The file for the editor's start values, with the texture name in the last line.
std::string EditorStartFile(const std::string &texture)
{
    // The expected text for the start values: a type line, then one key per line between its open
    // and close markers, each line ending in a newline. The key spellings must match the writer's
    // byte for byte (Point1X, then Point1y and Point1z). Only the texture line varies.
    return "<filetype>particulesystem<#filetype>\n"
           "<EmissionRate>10<#EmissionRate>\n"
           "<MaxParticule>100<#MaxParticule>\n"
           "<TypeEmmeteur>1<#TypeEmmeteur>\n"
           "<Point1X>0<#Point1X>\n"
           "<Point1y>0<#Point1y>\n"
           "<Point1z>0<#Point1z>\n"
           "<Point2X>0<#Point2X>\n"
           "<Point2y>0<#Point2y>\n"
           "<Point2z>0<#Point2z>\n"
           "<Rayon>3<#Rayon>\n"
           "<VitessAngle>1<#VitessAngle>\n"
           "<MaxLifeSpan>10<#MaxLifeSpan>\n"
           "<MinLifeSpan>1<#MinLifeSpan>\n"
           "<MaxGrowth>10<#MaxGrowth>\n"
           "<MinGrowth>10<#MinGrowth>\n"
           "<MaxSize>0.5<#MaxSize>\n"
           "<MinSize>0.5<#MinSize>\n"
           "<MaxWeight>10<#MaxWeight>\n"
           "<MinWeight>1<#MinWeight>\n"
           "<MaxColorR>255<#MaxColorR>\n"
           "<MinColorR>0<#MinColorR>\n"
           "<MaxColorG>255<#MaxColorG>\n"
           "<MinColorG>0<#MinColorG>\n"
           "<MaxColorB>255<#MaxColorB>\n"
           "<MinColorB>0<#MinColorB>\n"
           "<MaxBlending>255<#MaxBlending>\n"
           "<MinBlending>0<#MinBlending>\n"
           "<MaxVelocityX>0<#MaxVelocityX>\n"
           "<MaxVelocityY>1<#MaxVelocityY>\n"
           "<MaxVelocityZ>0<#MaxVelocityZ>\n"
           "<MinVelocityX>0<#MinVelocityX>\n"
           "<MinVelocityY>0<#MinVelocityY>\n"
           "<MinVelocityZ>0<#MinVelocityZ>\n"
           "<MaxAccelerationX>0<#MaxAccelerationX>\n"
           "<MaxAccelerationY>0<#MaxAccelerationY>\n"
           "<MaxAccelerationZ>0<#MaxAccelerationZ>\n"
           "<MinAccelerationX>0<#MinAccelerationX>\n"
           "<MinAccelerationY>0<#MinAccelerationY>\n"
           "<MinAccelerationZ>0<#MinAccelerationZ>\n"
           "<MaxGravityX>0<#MaxGravityX>\n"
           "<MaxGravityY>0<#MaxGravityY>\n"
           "<MaxGravityZ>0<#MaxGravityZ>\n"
           "<MinGravityX>0<#MinGravityX>\n"
           "<MinGravityY>0<#MinGravityY>\n"
           "<MinGravityZ>0<#MinGravityZ>\n"
           "<Type>3<#Type>\n"
           "<Texture>" +
           texture + "<#Texture>\n";
}

KvTest::TestSystem EditorStartSystem()
{
    // Formatting this system must give EditorStartFile("") exactly; the tests that change values
    // start from it.
    KvTest::TestSystem s;
    ApplyEditorStartValues(s);
    return s;
}

// The value between a key's markers in formatted text.
std::string ValueOf(const std::string &text, const std::string &key)
{
    // The first open marker in the text is used. A missing key returns "(missing)", so a failing
    // comparison still shows a readable value.
    const std::string open = "<" + key + ">";
    const std::size_t start = text.find(open);
    if (start == std::string::npos)
        return "(missing)";
    // The close marker is searched only after the open one. If it is absent, find gives npos and
    // the length becomes huge, so substr takes the rest of the text. For example,
    // "<Rayon>3<#Rayon>\n" with key Rayon gives start 0, from 7 and the close at 8, so the result
    // is "3".
    const std::size_t from = start + open.size();
    return text.substr(from, text.find("<#" + key + ">", from) - from);
}

std::string ReadFile(const std::string &path)
{
    // Binary mode keeps the bytes exactly as stored, so a comparison with the expected text is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &text)
{
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder, removed with its content at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/kvpart-test-XXXXXX";
        const char *made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // If creation fails, the expectation marks the test failed and the path falls back to
        // /tmp.
        m_path = made ? made : "/tmp";
    }
    ~ScratchFolder()
    {
        // Entries that std::remove does not delete are tried with rmdir. Only the top level is
        // cleared, so a non-empty subfolder stays and the final rmdir then fails.
        for (const std::string &name : Names()) {
            const std::string path = m_path + "/" + name;
            if (std::remove(path.c_str()) != 0)
                rmdir(path.c_str());
        }
        rmdir(m_path.c_str());
    }
    const std::string &Path() const { return m_path; }
    // Builds a path inside the folder, so folder / "fire.part" reads like a path.
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }
    // Lists the entries without "." and "..". Tests compare the result with an exact set, which
    // proves that a write left no temporary file beside its target. If the folder cannot be
    // opened, the set is empty.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        if (DIR *dir = opendir(m_path.c_str())) {
            while (dirent *entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.insert(name);
            }
            closedir(dir);
        }
        return names;
    }

private:
    std::string m_path;
};

mode_t ModeOf(const std::string &path)
{
    // stat follows symbolic links. If it fails, the zeroed info gives mode 0.
    struct stat info {};
    stat(path.c_str(), &info);
    // The mask keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits, so a regular file reads as 0644 and not 0100644.
    return info.st_mode & 07777;
}

}  // namespace

// The same system is formatted twice, so only the texture line differs between the two expected
// texts.
TEST(KvParticuleFile, EditorStartValuesAreWrittenByteForByte)
{
    KvTest::TestSystem s = EditorStartSystem();
    EXPECT_EQ(FormatParticuleSystem(s), EditorStartFile(""));
    s.SetTextureName("twirl");
    EXPECT_EQ(FormatParticuleSystem(s), EditorStartFile("twirl"));
}

TEST(KvParticuleFile, FortyEightLinesWithOneKeyEachInWriterOrder)
{
    const std::string text = FormatParticuleSystem(EditorStartSystem());
    const std::vector<std::string> lines = KvTest::SplitLines(text);
    // 48 lines: the file-type line, 46 non-optional values and the texture.
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], Korvane::KvPartFileTypeLine);
    // Values a file may leave out are not written while they equal their
    // stand-ins, as they do in the start values.
    std::vector<std::string> keys;
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        if (!KvEffectDescription::IsOptional(value))
            keys.push_back(value.Key);
    }
    keys.emplace_back(Korvane::KvPartTextureKey);
    ASSERT_EQ(keys.size(), 47u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // rfind with position 0 tests only whether the line starts with the open marker; the next
        // check tests whether it ends with the close marker.
        EXPECT_EQ(lines[i + 1].rfind(Korvane::KvPartOpenMarker(keys[i]), 0), 0u) << lines[i + 1];
        const std::string close = Korvane::KvPartCloseMarker(keys[i]);
        EXPECT_EQ(lines[i + 1].substr(lines[i + 1].size() - close.size()), close);
    }
    EXPECT_EQ(Korvane::KvPartOpenMarker("Rayon"), "<Rayon>");
    EXPECT_EQ(Korvane::KvPartCloseMarker("Rayon"), "<#Rayon>");
}

TEST(KvParticuleFile, NumbersAreWrittenAsIntegersOrSixDigitReals)
{
    KvTest::TestSystem s = EditorStartSystem();
    // Set directly rather than through a setter, so the fractional rate reaches the writer. The
    // writer writes it as the integer "2".
    s.EmissionRate = 2.5f;
    s.SetRayon(0.001f);
    s.SetMaxGrowth(1e30f);
    s.SetMinGrowth(1e-5f);
    s.SetMaxSize(123456789.0f);
    s.SetMinSize(-0.5f);
    s.SetPoint1X(0.3f);
    s.SetPoint1Y(100000.0f);
    // Reals use six significant digits: 100000 stays plain, while 1e6 and 123456789 switch to
    // exponent form. 1/3 becomes 0.333333, and -0 keeps its sign.
    s.SetPoint1Z(1e6f);
    s.SetPoint2X(1.0f / 3.0f);
    s.SetPoint2Y(-0.0f);
    s.SetMaxParticule(-1);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int. The writer
    // must produce "-2147483648".
    s.SetMinLifeSpan(-2147483647 - 1);
    s.SetParticuleType(-7);
    s.SetMaxVelocityX(10.0f);
    s.SetMinVelocityX(1.5f);
    const std::string text = FormatParticuleSystem(s);
    const struct {
        const char *key;
        const char *value;
    } cases[] = {
        {"EmissionRate", "2"},      {"Rayon", "0.001"},          {"MaxGrowth", "1e+30"},
        {"MinGrowth", "1e-05"},     {"MaxSize", "1.23457e+08"},  {"MinSize", "-0.5"},
        {"Point1X", "0.3"},         {"Point1y", "100000"},       {"Point1z", "1e+06"},
        {"Point2X", "0.333333"},    {"Point2y", "-0"},           {"MaxParticule", "-1"},
        {"MinLifeSpan", "-2147483648"}, {"Type", "-7"},         {"MaxVelocityX", "10"},
        {"MinVelocityX", "1.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueOf(text, c.key), c.value) << c.key;
}

TEST(KvParticuleFile, TextureNameIsWrittenUnchanged)
{
    KvTest::TestSystem s = EditorStartSystem();
    s.SetTextureName("fire ball.bmp");
    EXPECT_EQ(ValueOf(FormatParticuleSystem(s), "Texture"), "fire ball.bmp");
}

TEST(KvParticuleFile, ADecimalCommaLocaleChangesNothing)
{
    const KvTest::TestSystem s = EditorStartSystem();
    // The result is copied into a string because the next setlocale call may overwrite the text
    // the returned pointer refers to.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    // A default-constructed std::locale is a copy of the current global C++ locale, kept for
    // restoring it.
    const std::locale oldCpp;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    std::locale::global(std::locale("de_DE.UTF-8"));
    char probe[16];
    // The probe shows that the C library itself now writes a decimal comma. Without it, a passing
    // comparison could mean only that the locale never took effect.
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    const std::string formatted = FormatParticuleSystem(s);
    KvTest::TestSystem odd = EditorStartSystem();
    odd.SetRayon(1234.5f);
    odd.SetMaxParticule(10000);
    const std::string oddText = FormatParticuleSystem(odd);
    // Both locales are restored before any assertion. An ASSERT that fails returns at once, and it
    // would otherwise leave the German locale set for the tests that follow.
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(oldCpp);

    ASSERT_STREQ(probe, "0,5") << "the locale did not take effect";
    EXPECT_EQ(formatted, EditorStartFile(""));
    EXPECT_EQ(ValueOf(oddText, "Rayon"), "1234.5");
    EXPECT_EQ(ValueOf(oddText, "MaxParticule"), "10000");
}

TEST(KvParticuleFile, WriteCreatesTheFileWithTheUsualPermissions)
{
    ScratchFolder folder;
    // With mask 022, a file created with the usual 0666 gets 0644, which is the mode checked
    // below. The old mask is put back straight after the write.
    const mode_t oldMask = umask(022);
    std::string error = "untouched";
    const bool written =
        WriteParticuleSystem(EditorStartSystem(), folder / "fire.part", &error);
    umask(oldMask);
    ASSERT_TRUE(written) << error;
    // A successful write clears the error text instead of leaving it untouched.
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFile(folder / "fire.part"), EditorStartFile(""));
    EXPECT_EQ(ModeOf(folder / "fire.part"), 0644u);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"fire.part"});  // no temporary left
}

TEST(KvParticuleFile, WriteReplacesAnExistingFileKeepingItsPermissions)
{
    ScratchFolder folder;
    const std::string path = folder / "old.part";
    WriteFile(path, "previous content that is longer than nothing");
    // The replacement must keep this 0600 rather than apply the umask to a new file.
    chmod(path.c_str(), 0600);
    KvTest::TestSystem s = EditorStartSystem();
    s.SetTextureName("twirl");
    ASSERT_TRUE(WriteParticuleSystem(s, path));
    EXPECT_EQ(ReadFile(path), EditorStartFile("twirl"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.part"});
}

TEST(KvParticuleFile, WriteOverASymbolicLinkReplacesTheLinkNotWhatItLeadsTo)
{
    ScratchFolder folder;
    WriteFile(folder / "real.part", "old");
    // link.part is a relative symbolic link to real.part in the same folder.
    ASSERT_EQ(symlink("real.part", (folder / "link.part").c_str()), 0);
    ASSERT_TRUE(WriteParticuleSystem(EditorStartSystem(), folder / "link.part"));
    struct stat info {};
    // lstat does not follow the link, so S_ISREG shows that link.part itself is now a regular
    // file. real.part keeps "old".
    ASSERT_EQ(lstat((folder / "link.part").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadFile(folder / "link.part"), EditorStartFile(""));
    EXPECT_EQ(ReadFile(folder / "real.part"), "old");
}

TEST(KvParticuleFile, FailuresAreReportedAndLeaveNothingBehind)
{
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder / "a folder.part").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((folder / "pipe.part").c_str(), 0644), 0);
    WriteFile(folder / "plain", "x");
    const struct {
        std::string path;
        std::string expectedInError;
    } cases[] = {
        {"", "no file name"},
        {folder / "missing/fire.part", std::strerror(ENOENT)},
        {folder / "plain/fire.part", std::strerror(ENOTDIR)},
        {folder / "a folder.part", "folder"},
        {folder / "pipe.part", "not a regular file"},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_FALSE(WriteParticuleSystem(EditorStartSystem(), c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << c.path << ": " << error;
        // The call without an error pointer must fail the same way and be accepted without one.
        EXPECT_FALSE(WriteParticuleSystem(EditorStartSystem(), c.path)) << "no error text wanted";
    }
    // The failures created nothing in the folder and changed neither the directory nor the FIFO.
    // The plain file's content is checked next.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a folder.part", "pipe.part", "plain"}));
    EXPECT_EQ(ReadFile(folder / "plain"), "x");
}

TEST(KvParticuleFile, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    ScratchFolder folder;
    const std::string path = folder / "kept.part";
    WriteFile(path, "the effect saved last week");
    // Files may not grow past 64 bytes for a moment: the write of the new
    // content fails with EFBIG (the signal it would raise is ignored).
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    // Only the soft limit is lowered and the hard limit stays, so the later setrlimit may raise it
    // back.
    small.rlim_cur = 64;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it makes the
    // write fail with EFBIG instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteParticuleSystem(EditorStartSystem(), path, &error);
    // The limit and the handler are restored before any expectation, so a failing check cannot
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    // The old content and the lone file name show that the failed write touched neither the target
    // nor left a temporary beside it.
    EXPECT_EQ(ReadFile(path), "the effect saved last week");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"kept.part"});
}

TEST(KvParticuleFile, EndColoursAndBlendRoundTripAndBadValuesReadAsIntegers)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    const std::string untouched = FormatParticuleSystem(system);
    system.SetMaxEndColorR(12);
    system.SetMinEndColorR(3);
    system.SetMaxEndColorG(200);
    system.SetMinEndColorG(100);
    system.SetMaxEndColorB(0);
    system.SetMaxEndBlending(40);
    system.SetMinEndBlending(0);
    system.SetBlend(KvCSystemeParticule::BlendAlpha);
    const std::string text = FormatParticuleSystem(system);
    // Older readers find their keys by their markers and skip these.
    EXPECT_EQ(text.rfind(untouched.substr(0, untouched.find("<Texture>")), 0), 0u);
    EXPECT_NE(text.find("<MaxEndColorR>12<#MaxEndColorR>\n"), std::string::npos);
    EXPECT_NE(text.find("<Blend>1<#Blend>\n"), std::string::npos);
    // MinEndColorB equals MinColorB: left out.
    EXPECT_EQ(text.find("<MinEndColorB>"), std::string::npos);
    KvCSystemeParticule read;
    ApplyParticuleSystem(ParseParticuleSystem(text), read);
    // The texture name is copied over so that the comparison of the two texts tests only the other
    // values.
    read.SetTextureName(system.GetTextureName());
    EXPECT_EQ(FormatParticuleSystem(read), text);
    EXPECT_EQ(read.GetMaxEndColorR(), 12);
    EXPECT_EQ(read.GetMinEndColorB(), read.GetMinColorB());
    EXPECT_EQ(read.GetBlend(), 1);

    // The integer conversion of the other keys: the leading number, 0 for none,
    // out-of-range numbers kept as they are.
    const struct {
        const char *value;
        int expected;
    } cases[] = {{"abc", 0}, {"300", 300}, {"-4", -4}, {"17.9", 17}, {" 8x", 8}};
    for (const auto &c : cases) {
        std::string odd = untouched;
        const std::string line = "<MaxEndBlending>" + std::string(c.value) + "<#MaxEndBlending>\n"
                                 "<Blend>" + c.value + "<#Blend>\n";
        // The lines go just before the texture line, the place where the writer puts these keys.
        odd.insert(odd.find("<Texture>"), line);
        const KvParticuleFileValues parsed = ParseParticuleSystem(odd);
        EXPECT_EQ(parsed.MaxEndBlending, c.expected) << c.value;
        EXPECT_EQ(parsed.Blend, c.expected) << c.value;
    }
}
