// Reading .part files: every key into its member, the path rules of Load,
// keys in any order and layout, missing keys and files that change nothing,
// the C-locale numbers, the round trip through the writer, the tools' entry
// point for files in any folder, and textures by name through the texture
// manager (Type 3) in a real headless context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "datafolder.h"
#include "glcapture.h"
#include "imagefixtures.h"
#include "kvexception.h"
#include "manager/kvmanagertexture.h"
#include "object/kvcsystemeparticule.h"
#include "object/kveffectdescription.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"

#include <unistd.h>

namespace {

using Values = std::map<std::string, std::string>;

// A distinct value for every key, so that a value stored in the wrong member
// shows. Integers where the file holds integers.
Values DistinctValues()
{
    // The reals include negative values and exponent forms such as 1e-05 and 1e+06, so number
    // reading is tested beyond plain decimals. Texture is present although Type is 1, which lets a
    // test show that a Type 1 load ignores it.
    return {
        {"EmissionRate", "17"},      {"MaxParticule", "250"},      {"TypeEmmeteur", "4"},
        {"Point1X", "1.5"},          {"Point1y", "-2.25"},         {"Point1z", "3.125"},
        {"Point2X", "4.5"},          {"Point2y", "5.75"},          {"Point2z", "-6.5"},
        {"Rayon", "0.001"},          {"VitessAngle", "12"},        {"MaxLifeSpan", "321"},
        {"MinLifeSpan", "21"},       {"MaxGrowth", "150"},         {"MinGrowth", "50.5"},
        {"MaxSize", "0.75"},         {"MinSize", "0.125"},         {"MaxWeight", "31"},
        {"MinWeight", "3"},          {"MaxColorR", "201"},         {"MinColorR", "11"},
        {"MaxColorG", "202"},        {"MinColorG", "12"},          {"MaxColorB", "203"},
        {"MinColorB", "13"},         {"MaxBlending", "204"},       {"MinBlending", "14"},
        {"MaxVelocityX", "0.1"},     {"MaxVelocityY", "0.2"},      {"MaxVelocityZ", "0.3"},
        {"MinVelocityX", "-0.1"},    {"MinVelocityY", "-0.2"},     {"MinVelocityZ", "-0.3"},
        {"MaxAccelerationX", "1e-05"}, {"MaxAccelerationY", "2"},  {"MaxAccelerationZ", "3"},
        {"MinAccelerationX", "-1"},  {"MinAccelerationY", "-2"},   {"MinAccelerationZ", "-3"},
        {"MaxGravityX", "0.01"},     {"MaxGravityY", "-0.02"},     {"MaxGravityZ", "0.03"},
        {"MinGravityX", "-0.01"},    {"MinGravityY", "-0.04"},     {"MinGravityZ", "1e+06"},
        {"Type", "1"},               {"Texture", "spark.bmp"},
    };
}

// The keys every file has, in the writer's order: the effect's required
// values, then Texture.
std::vector<std::string> FileKeys()
{
    // The list is rebuilt from the description table on each call, so the tests follow any change
    // to the set of required keys without edits here.
    std::vector<std::string> keys;
    // Optional values are skipped because the writer leaves them out too. FileText therefore
    // writes only what a minimal file must hold, and EachMissingKeyThrowsAndChangesNothing walks
    // exactly these keys.
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        if (!KvEffectDescription::IsOptional(value))
            keys.push_back(value.Key);
    }
    // Texture is not in the description table, so it is appended by hand and always comes last.
    keys.emplace_back(Korvane::KvPartTextureKey);
    return keys;
}

// The file text for the values, keys in the writer's order, one a line.
std::string FileText(const Values &values, const std::string &lineEnd = "\n")
{
    // The file type line opens the text, and lineEnd follows it too. So "" gives one unbroken line
    // and "\r\n" gives CR LF throughout.
    std::string text = std::string(Korvane::KvPartFileTypeLine) + lineEnd;
    // Keys absent from values are skipped rather than written empty, which is how a test builds a
    // file lacking a key; for example, erasing Rayon leaves no <Rayon> marker at all.
    for (const std::string &key : FileKeys()) {
        const auto found = values.find(key);
        if (found == values.end())
            continue;
        // Each entry is an open marker, then the value, then a close marker, for example
        // <Rayon>0.001<#Rayon>.
        text += Korvane::KvPartOpenMarker(key) + found->second + Korvane::KvPartCloseMarker(key) +
                lineEnd;
    }
    return text;
}

// Every numeric parameter and the texture, as the system holds them.
std::string Parameters(const KvCSystemeParticule &s)
{
    // This snapshot proves that a failed load changed nothing: tests compare the string taken
    // before the call with the one taken after.
    std::ostringstream out;
    // Nine significant digits tell any two distinct float values apart, so a change in the last
    // bit of any member alters the snapshot.
    out.precision(9);
    // Unlike FileKeys, this loop includes optional values, so a failed load that touched one of
    // them would also show.
    for (const KvEffectValue &value : KvEffectDescription::Values)
        out << value.Key << "=" << value.Get(s) << " ";
    // TextureId and Name are added because they are not in the description table but a load can
    // change them.
    out << "Texture=" << s.GetTextureName() << " TextureId=" << s.TextureId
        << " Name=" << s.GetName();
    return out.str();
}

void ExpectDistinctValues(const KvCSystemeParticule &s)
{
    // Exact equality works for the reals because each expected literal is the same decimal text
    // the file holds, so a correct reader yields the same float.
    EXPECT_EQ(s.GetEmissionRate(), 17);
    EXPECT_EQ(s.GetMaxParticule(), 250);
    EXPECT_EQ(s.GetTypeEmmeteur(), 4);
    EXPECT_EQ(s.GetPoint1X(), 1.5f);
    EXPECT_EQ(s.GetPoint1Y(), -2.25f);
    EXPECT_EQ(s.GetPoint1Z(), 3.125f);
    EXPECT_EQ(s.GetPoint2X(), 4.5f);
    EXPECT_EQ(s.GetPoint2Y(), 5.75f);
    EXPECT_EQ(s.GetPoint2Z(), -6.5f);
    EXPECT_EQ(s.GetRayon(), 0.001f);
    EXPECT_EQ(s.GetVitessAngle(), 12);
    EXPECT_EQ(s.GetMaxLifeSpan(), 321);
    EXPECT_EQ(s.GetMinLifeSpan(), 21);
    EXPECT_EQ(s.GetMaxGrowth(), 150.0f);
    EXPECT_EQ(s.GetMinGrowth(), 50.5f);
    EXPECT_EQ(s.GetMaxSize(), 0.75f);
    EXPECT_EQ(s.GetMinSize(), 0.125f);
    EXPECT_EQ(s.GetMaxWeight(), 31);
    EXPECT_EQ(s.GetMinWeight(), 3);
    EXPECT_EQ(s.GetMaxColorR(), 201);
    EXPECT_EQ(s.GetMinColorR(), 11);
    EXPECT_EQ(s.GetMaxColorG(), 202);
    EXPECT_EQ(s.GetMinColorG(), 12);
    EXPECT_EQ(s.GetMaxColorB(), 203);
    EXPECT_EQ(s.GetMinColorB(), 13);
    EXPECT_EQ(s.GetMaxBlending(), 204);
    EXPECT_EQ(s.GetMinBlending(), 14);
    EXPECT_EQ(s.GetMaxVelocityX(), 0.1f);
    EXPECT_EQ(s.GetMaxVelocityY(), 0.2f);
    EXPECT_EQ(s.GetMaxVelocityZ(), 0.3f);
    EXPECT_EQ(s.GetMinVelocityX(), -0.1f);
    EXPECT_EQ(s.GetMinVelocityY(), -0.2f);
    EXPECT_EQ(s.GetMinVelocityZ(), -0.3f);
    EXPECT_EQ(s.GetMaxAccelerationX(), 1e-05f);
    EXPECT_EQ(s.GetMaxAccelerationY(), 2.0f);
    EXPECT_EQ(s.GetMaxAccelerationZ(), 3.0f);
    EXPECT_EQ(s.GetMinAccelerationX(), -1.0f);
    EXPECT_EQ(s.GetMinAccelerationY(), -2.0f);
    EXPECT_EQ(s.GetMinAccelerationZ(), -3.0f);
    EXPECT_EQ(s.GetMaxGravityX(), 0.01f);
    EXPECT_EQ(s.GetMaxGravityY(), -0.02f);
    EXPECT_EQ(s.GetMaxGravityZ(), 0.03f);
    EXPECT_EQ(s.GetMinGravityX(), -0.01f);
    EXPECT_EQ(s.GetMinGravityY(), -0.04f);
    EXPECT_EQ(s.GetMinGravityZ(), 1e+06f);
    EXPECT_EQ(s.GetParticuleType(), 1);
}

// This path is in the one form Load accepts: relative, forward slashes, the folder spelt
// ParticuleSystem, and the .part extension. Each case in
// PathsOutsideTheFolderThrowAndChangeNothing breaks one of these.
const std::string kFirePath = "../Data/ParticuleSystem/fire.part";

class KvCSystemeParticuleLoad : public ::testing::Test {
protected:
    // Write hands back the full path from WriteText, which the hostile-file test needs for
    // truncate. The default name makes Load(kFirePath) read what was just written.
    std::string Write(const std::string &text, const std::string &name = "fire.part")
    {
        return m_folder.WriteText("Data/ParticuleSystem/" + name, text);
    }

    KvTest::DataFolder m_folder;
};

}  // namespace

TEST_F(KvCSystemeParticuleLoad, ReadsEveryKeyIntoItsMember)
{
    Write(FileText(DistinctValues()));
    // The texture name and id are set before loading so the checks afterwards can show that Type 1
    // leaves both as they were.
    KvCSystemeParticule system;
    system.SetTextureName("before");
    system.TextureId = 5;
    EXPECT_TRUE(system.Load(kFirePath));
    // The name is the file name with its .part extension dropped.
    EXPECT_EQ(system.GetName(), "fire");
    ExpectDistinctValues(system);
    // Type 1: the Texture line is not read.
    EXPECT_EQ(system.GetTextureName(), "before");
    EXPECT_EQ(system.TextureId, 5);
}

TEST_F(KvCSystemeParticuleLoad, LayoutOfTheFileDoesNotMatter)
{
    const Values values = DistinctValues();
    // The type line is written out by hand here, because this text is built key by key in reverse
    // instead of through FileText.
    std::string reversed = "<filetype>particulesystem<#filetype>\n";
    const std::vector<std::string> keys = FileKeys();
    // Reverse iteration puts Texture first and EmissionRate last, the opposite of the writer's
    // order.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        reversed += Korvane::KvPartOpenMarker(*key) + values.at(*key) +
                    Korvane::KvPartCloseMarker(*key) + "\n";
    // An empty line end puts every marker and value on a single line.
    std::string oneLine = FileText(values, "");
    std::string split = FileText(values);
    // Line breaks are dropped, so a value may run over a line end.
    split.replace(split.find("<MaxSize>0.75"), 13, "<MaxSize>0.\n75");
    // The 14 replaced characters are the whole <MaxParticule> marker. A CR LF inside it must be
    // dropped for the marker to match.
    split.replace(split.find("<MaxParticule>"), 14, "<MaxPar\r\nticule>");
    const struct {
        const char *label;
        std::string text;
    } cases[] = {
        {"reversed order", reversed},
        {"every marker on one line", oneLine},
        {"CR LF line ends", FileText(values, "\r\n")},
        {"values and markers split over lines", split},
        {"no line end at all after the last value", FileText(values).substr(0, FileText(values).size() - 1)},
    };
    // Every case overwrites the same fire.part, and each load uses a new object, so nothing
    // carries over between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Write(c.text);
        KvCSystemeParticule system;
        EXPECT_TRUE(system.Load(kFirePath));
        ExpectDistinctValues(system);
    }
}

TEST_F(KvCSystemeParticuleLoad, NameComesFromThePathOnly)
{
    // The file name has a space and an inner dot; only the final .part is stripped, giving big
    // fire.v2.
    Write(FileText(DistinctValues()), "big fire.v2.part");
    KvCSystemeParticule system;
    EXPECT_TRUE(system.Load("../Data/ParticuleSystem/big fire.v2.part"));
    EXPECT_EQ(system.GetName(), "big fire.v2");
}

TEST_F(KvCSystemeParticuleLoad, PathsOutsideTheFolderThrowAndChangeNothing)
{
    Write(FileText(DistinctValues()));
    // A real file is written under effects so that the last path fails on the path rule, not for
    // lack of a file.
    m_folder.WriteText("effects/fire.part", FileText(DistinctValues()));
    const char *paths[] = {
        "C:/effects/fire.part",
        "..\\Data\\ParticuleSystem\\fire.part",
        "../Data/particulesystem/fire.part",
        "../Data/ParticuleSystem/fire.txt",
        "../effects/fire.part",
    };
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        KvCSystemeParticule system;
        // The snapshot is of a default object, so equality afterwards shows the throw came before
        // any member was written.
        const std::string before = Parameters(system);
        // CoutCapture holds standard output for its lifetime. The report that Load prints on
        // failure must contain the module line naming Load.
        KvTest::CoutCapture capture;
        EXPECT_THROW(system.Load(path), KvCExpStringNotFound);
        EXPECT_EQ(Parameters(system), before);
        EXPECT_NE(capture.Text().find(
                      "* Module : bool KvCSystemeParticule::Load(std::string FileName)\n"),
                  std::string::npos);
    }
}

TEST_F(KvCSystemeParticuleLoad, MissingFileThrowsAndChangesNothing)
{
    KvCSystemeParticule system;
    const std::string before = Parameters(system);
    KvTest::CoutCapture capture;
    // A missing file throws KvCExpFileNotFound, unlike the path-rule failures, which throw
    // KvCExpStringNotFound.
    EXPECT_THROW(system.Load("../Data/ParticuleSystem/none.part"), KvCExpFileNotFound);
    EXPECT_EQ(Parameters(system), before);
    // A folder is not a file to read.
    m_folder.WriteText("Data/ParticuleSystem/dir.part/x", "");
    // A folder passes the not-found check but fails when read, hence KvCExpFileReadError.
    EXPECT_THROW(system.Load("../Data/ParticuleSystem/dir.part"), KvCExpFileReadError);
    EXPECT_EQ(Parameters(system), before);
}

TEST_F(KvCSystemeParticuleLoad, EachMissingKeyThrowsAndChangesNothing)
{
    // Each pass erases one required key from a full set and rewrites fire.part.
    for (const std::string &key : FileKeys()) {
        SCOPED_TRACE(key);
        Values values = DistinctValues();
        values.erase(key);
        Write(FileText(values));
        KvCSystemeParticule system;
        const std::string before = Parameters(system);
        KvTest::CoutCapture capture;
        // Texture is among the required keys, but this file is Type 1, so losing it still loads.
        if (key == Korvane::KvPartTextureKey) {
            // Only Type 3 files need a texture.
            EXPECT_TRUE(system.Load(kFirePath));
            continue;
        }
        EXPECT_THROW(system.Load(kFirePath), KvCExpStringNotFound);
        EXPECT_EQ(Parameters(system), before);
        // The report printed on failure includes a call stack banner, which the capture must
        // contain.
        EXPECT_NE(capture.Text().find("*********************CALL STACK*********************"),
                  std::string::npos);
    }
    // A closing marker alone is as good as no value.
    std::string text = FileText(DistinctValues());
    // The 8 erased characters are the whole <#Rayon> marker, so <Rayon> still opens a value but
    // nothing closes it.
    text.erase(text.find("<#Rayon>"), 8);
    Write(text);
    KvCSystemeParticule system;
    KvTest::CoutCapture capture;
    EXPECT_THROW(system.Load(kFirePath), KvCExpStringNotFound);
}

TEST_F(KvCSystemeParticuleLoad, ValuesAreStoredWithoutTheSettersRules)
{
    // Each row replaces one value in an otherwise full file. Integers are truncated toward zero
    // (2.9 gives 2, -2.9 gives -2), out-of-range values become INT_MAX or INT_MIN, and nan gives
    // 0. Leading spaces are skipped and trailing text ignored (" 42abc" gives 42), while "abc" and
    // "" give 0. Type keeps 7 and -2 as written.
    const struct {
        const char *key;
        const char *value;
        const char *getter;  // for the trace only
        int expected;
        // Captureless lambdas convert to plain function pointers, which lets each row name its own
        // getter.
        int (*get)(const KvCSystemeParticule &);
    } cases[] = {
        {"Type", "7", "type", 7, [](const KvCSystemeParticule &s) { return s.GetParticuleType(); }},
        {"Type", "-2", "type", -2, [](const KvCSystemeParticule &s) { return s.GetParticuleType(); }},
        {"VitessAngle", "2.9", "angle", 2, [](const KvCSystemeParticule &s) { return s.GetVitessAngle(); }},
        {"VitessAngle", "-2.9", "angle", -2, [](const KvCSystemeParticule &s) { return s.GetVitessAngle(); }},
        {"VitessAngle", "1e20", "angle", INT_MAX, [](const KvCSystemeParticule &s) { return s.GetVitessAngle(); }},
        {"VitessAngle", "-1e20", "angle", INT_MIN, [](const KvCSystemeParticule &s) { return s.GetVitessAngle(); }},
        {"VitessAngle", "nan", "angle", 0, [](const KvCSystemeParticule &s) { return s.GetVitessAngle(); }},
        {"EmissionRate", "2.5", "rate", 2, [](const KvCSystemeParticule &s) { return s.GetEmissionRate(); }},
        // The largest float below 2^31: a float rate of 2^31 has no int value.
        {"EmissionRate", "2147483647", "rate", 2147483520, [](const KvCSystemeParticule &s) { return s.GetEmissionRate(); }},
        {"MaxParticule", " 42abc", "max", 42, [](const KvCSystemeParticule &s) { return s.GetMaxParticule(); }},
        {"MaxParticule", "abc", "max", 0, [](const KvCSystemeParticule &s) { return s.GetMaxParticule(); }},
        {"MaxLifeSpan", "", "life", 0, [](const KvCSystemeParticule &s) { return s.GetMaxLifeSpan(); }},
        {"MinLifeSpan", "-1", "life", -1, [](const KvCSystemeParticule &s) { return s.GetMinLifeSpan(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Values values = DistinctValues();
        values[c.key] = c.value;
        Write(FileText(values));
        KvCSystemeParticule system;
        // ASSERT ends the test at a failed load, since the value check would mean nothing then.
        ASSERT_TRUE(system.Load(kFirePath));
        EXPECT_EQ(c.get(system), c.expected);
    }

    // Reals take the leading number, as atof does.
    Values values = DistinctValues();
    // " 7.5x" reads as 7.5, with the leading space skipped and the x ignored, while "junk" has no
    // leading number and reads as 0.
    values["Rayon"] = " 7.5x";
    values["MaxSize"] = "junk";
    Write(FileText(values));
    KvCSystemeParticule system;
    ASSERT_TRUE(system.Load(kFirePath));
    EXPECT_EQ(system.GetRayon(), 7.5f);
    EXPECT_EQ(system.GetMaxSize(), 0.0f);
}

TEST_F(KvCSystemeParticuleLoad, NumbersAreReadTheSameUnderADecimalCommaLocale)
{
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // The test is skipped rather than failed where the German locale is absent, since without it
    // no decimal comma is in force.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh makes it)";
    // Both the C locale and the C++ global locale are switched, so neither the C library nor C++
    // streams still use the decimal point.
    const std::locale oldGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    // Under this locale the C library's own atof stops at the ".".
    EXPECT_EQ(std::atof("0.75"), 0.0);
    Write(FileText(DistinctValues()));
    KvCSystemeParticule system;
    // Results are kept in variables and asserted only after both locales are restored, so a
    // failing ASSERT cannot leave the German locale set for later tests.
    const bool loaded = system.Load(kFirePath);

    // The writer under the same locale: the round trip holds too.
    KvCSystemeParticule written;
    written.SetMaxSize(0.5f);
    written.SetRayon(2.75f);
    std::string error;
    // The writer takes an absolute path under the data folder's root, while Load reads the same
    // file back through the relative ../Data form.
    const bool saved = WriteParticuleSystem(written, m_folder.Root() + "/Data/ParticuleSystem/de.part", &error);
    KvCSystemeParticule reread;
    const bool reloaded = reread.Load("../Data/ParticuleSystem/de.part");
    std::locale::global(oldGlobal);
    std::setlocale(LC_ALL, old.c_str());

    ASSERT_TRUE(loaded);
    ExpectDistinctValues(system);
    // If the save failed, the writer's error text is printed.
    ASSERT_TRUE(saved) << error;
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reread.GetMaxSize(), 0.5f);
    EXPECT_EQ(reread.GetRayon(), 2.75f);
}

TEST_F(KvCSystemeParticuleLoad, RoundTripThroughTheWriter)
{
    KvCSystemeParticule written;
    written.SetEmissionRate(33);
    // -1 is written and must come back as -1; in the memory test, a limit of -1 means no limit.
    written.SetMaxParticule(-1);
    written.SetTypeEmmeteur(6);
    written.SetPoint1X(0.5f);
    written.SetPoint1Y(3.0f);
    written.SetPoint1Z(0.001f);
    written.SetPoint2X(-12.25f);
    written.SetPoint2Y(1e-07f);
    written.SetPoint2Z(123456.0f);
    written.SetRayon(0.3f);
    written.SetVitessAngle(-45);
    written.SetMaxLifeSpan(1000);
    written.SetMinLifeSpan(0);
    written.SetMaxGrowth(250.0f);
    written.SetMinGrowth(12.5f);
    written.SetMaxSize(0.5f);
    written.SetMinSize(0.05f);
    written.SetMaxColorR(1);
    written.SetMinColorR(2);
    written.SetMaxColorG(3);
    written.SetMinColorG(4);
    written.SetMaxColorB(5);
    written.SetMinColorB(6);
    written.SetMaxBlending(7);
    written.SetMinBlending(8);
    written.SetMaxVelocityX(0.1f);
    written.SetMaxVelocityY(1.0f);
    written.SetMaxVelocityZ(-0.75f);
    written.SetMinVelocityX(-0.1f);
    written.SetMinVelocityY(0.9f);
    written.SetMinVelocityZ(2e+10f);
    written.SetMaxAccelerationX(0.002f);
    written.SetMaxAccelerationY(-9.8f);
    written.SetMaxAccelerationZ(0.0f);
    written.SetMinAccelerationX(-0.002f);
    written.SetMinAccelerationY(-1.5f);
    written.SetMinAccelerationZ(4.0f);
    written.SetMaxGravityX(0.25f);
    written.SetMaxGravityY(-0.01f);
    written.SetMaxGravityZ(8.0f);
    written.SetMinGravityX(-0.25f);
    written.SetMinGravityY(-0.02f);
    written.SetMinGravityZ(-8.0f);
    written.SetParticuleType(2);
    written.SetTextureName("spark.bmp");
    std::string error;
    ASSERT_TRUE(WriteParticuleSystem(written, m_folder.Root() + "/Data/ParticuleSystem/trip.part",
                                     &error))
        << error;

    KvCSystemeParticule read;
    // The comparison goes through the description table, so every value, optional ones included,
    // must survive the round trip.
    ASSERT_TRUE(read.Load("../Data/ParticuleSystem/trip.part"));
    // Six significant digits hold every value above exactly.
    for (const KvEffectValue &value : KvEffectDescription::Values)
        EXPECT_EQ(value.Get(read), value.Get(written)) << value.Key;
    EXPECT_EQ(read.GetName(), "trip");
    EXPECT_EQ(read.GetTextureName(), "");  // Type 2: not read back

    // Other reals come back rounded to six significant digits.
    written.SetRayon(0.123456789f);
    written.SetMaxSize(98765.4321f);
    ASSERT_TRUE(WriteParticuleSystem(written, m_folder.Root() + "/Data/ParticuleSystem/trip.part"));
    // The same object is loaded again, and the second file's values overwrite those from the
    // first.
    ASSERT_TRUE(read.Load("../Data/ParticuleSystem/trip.part"));
    EXPECT_EQ(read.GetRayon(), 0.123457f);
    EXPECT_EQ(read.GetMaxSize(), 98765.4f);
}

TEST(ParticuleFileReader, ParseNamesTheMissingKey)
{
    Values values = DistinctValues();
    KvParticuleFileValues parsed;
    std::string missing;
    // This overload reports failure by returning false and naming the key in missing; the
    // one-argument overload throws KvCExpStringNotFound instead.
    ASSERT_TRUE(ParseParticuleSystem(FileText(values, ""), parsed, &missing));
    // The parsed values hold VitessAngle as the real 12.0, while the system's getter returns an
    // int.
    EXPECT_EQ(parsed.VitessAngle, 12.0f);
    EXPECT_TRUE(parsed.HasTexture);
    EXPECT_EQ(parsed.Texture, "spark.bmp");

    values.erase("MinGravityY");
    EXPECT_FALSE(ParseParticuleSystem(FileText(values, ""), parsed, &missing));
    EXPECT_EQ(missing, "MinGravityY");
    EXPECT_THROW(ParseParticuleSystem(FileText(values, "")), KvCExpStringNotFound);

    // A file that lacks several keys is said to lack the one the reader
    // looks up first, as files have always been told: the scalars before
    // Type, Type before the points and vectors, the smaller growth first.
    const struct {
        std::vector<const char *> lacking;
        const char *named;
    } several[] = {
        {{"Point1X", "Rayon"}, "Rayon"},
        {{"MaxGrowth", "MinGrowth"}, "MinGrowth"},
        {{"MaxVelocityX", "Type", "Point2z"}, "Type"},
        {{"MinGravityZ", "Point2z", "MaxAccelerationY"}, "Point2z"},
        {{"Texture", "MinBlending", "MaxWeight"}, "MaxWeight"},
    };
    // Each row starts again from a full set, so only the listed keys are missing.
    for (const auto &c : several) {
        values = DistinctValues();
        for (const char *key : c.lacking)
            values.erase(key);
        EXPECT_FALSE(ParseParticuleSystem(FileText(values, ""), parsed, &missing));
        EXPECT_EQ(missing, c.named);
    }
    // Empty text lacks every key, and EmissionRate is the first one looked up.
    EXPECT_FALSE(ParseParticuleSystem("", parsed, &missing));
    EXPECT_EQ(missing, "EmissionRate");

    // A Type 3 file must name its texture; others need not.
    values = DistinctValues();
    values.erase("Texture");
    // A Type 1 file without Texture parses, with HasTexture false.
    parsed = ParseParticuleSystem(FileText(values, ""));
    EXPECT_FALSE(parsed.HasTexture);
    values["Type"] = "3";
    EXPECT_FALSE(ParseParticuleSystem(FileText(values, ""), parsed, &missing));
    EXPECT_EQ(missing, "Texture");
    // An empty value between the markers counts as present: HasTexture is true with an empty name.
    // Presence is decided by the markers, not by the value's length.
    values["Texture"] = "";
    parsed = ParseParticuleSystem(FileText(values, ""));
    EXPECT_TRUE(parsed.HasTexture);
    EXPECT_EQ(parsed.Texture, "");
}

TEST(ParticuleFileReader, ValuesAFileMayLeaveOutTakeTheirStandIns)
{
    // Only the optional values, the ones FileKeys leaves out, are tested here.
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        if (!KvEffectDescription::IsOptional(value))
            continue;
        SCOPED_TRACE(value.Key);
        // Left out: the stand-in's value.
        const KvParticuleFileValues parsed = ParseParticuleSystem(FileText(DistinctValues(), ""));
        EXPECT_EQ(value.Parsed(parsed), KvEffectDescription::StandInValue(value, parsed));
        // Written only while it differs from the stand-in, and read back then.
        KvCSystemeParticule system;
        // Set equal to that computed value, the key's marker stays out of the formatted text.
        // Adding 1.0 makes it differ, so the marker appears and parses back to that exact number.
        const double standIn = KvEffectDescription::StandInValue(value, system);
        value.Set(system, standIn);
        EXPECT_EQ(FormatParticuleSystem(system).find(Korvane::KvPartOpenMarker(value.Key)), std::string::npos);
        value.Set(system, standIn + 1.0);
        const std::string text = FormatParticuleSystem(system);
        EXPECT_NE(text.find(Korvane::KvPartOpenMarker(value.Key)), std::string::npos);
        EXPECT_EQ(value.Parsed(ParseParticuleSystem(text)), standIn + 1.0);
    }
}

TEST_F(KvCSystemeParticuleLoad, ToolsReadFilesFromAnyFolder)
{
    Values values = DistinctValues();
    values["Type"] = "3";
    const std::string path = m_folder.WriteText("anywhere/my effect.part", FileText(values, "\r\n"));
    KvCSystemeParticule system;
    // "before" and "stale" are preset so the checks can show that the tool leaves the texture name
    // alone and clears the error on success.
    system.SetTextureName("before");
    std::string error = "stale";
    KvParticuleFileValues read;
    // Unlike Load, this entry point takes any path, names no system after it, leaves the texture
    // to the caller and reports failure through the error string. The last argument receives the
    // parsed values, Texture included.
    ASSERT_TRUE(ReadParticuleSystemFile(path, system, &error, &read));
    EXPECT_EQ(error, "");
    EXPECT_EQ(system.GetName(), "KvCSystemeParticule");  // no name from the path
    EXPECT_EQ(system.GetParticuleType(), 3);
    EXPECT_EQ(system.GetMaxParticule(), 250);
    // The texture is the caller's to load; the name is handed back.
    EXPECT_EQ(system.GetTextureName(), "before");
    // After the read, TextureId is -1 even though Type is 3 and the file names spark.bmp.
    EXPECT_EQ(system.TextureId, -1);
    EXPECT_EQ(read.Texture, "spark.bmp");

    values.erase("MaxSize");
    // This file lacks MaxSize. The other failures are a missing file and a folder, and each
    // message names the path and what was wrong.
    const std::string broken = m_folder.WriteText("anywhere/broken.part", FileText(values));
    const struct {
        std::string path;
        std::string message;
    } failures[] = {
        {broken, broken + " is not a particle-system file: it has no MaxSize value"},
        {m_folder.Root() + "/anywhere/none.part", "cannot open " + m_folder.Root() + "/anywhere/none.part"},
        {m_folder.Root() + "/anywhere", "cannot read " + m_folder.Root() + "/anywhere"},
    };
    for (const auto &f : failures) {
        KvCSystemeParticule untouched;
        const std::string before = Parameters(untouched);
        // Each failure must leave the object's snapshot unchanged.
        ASSERT_FALSE(ReadParticuleSystemFile(f.path, untouched, &error));
        EXPECT_EQ(error, f.message);
        EXPECT_EQ(Parameters(untouched), before);
    }
}

TEST_F(KvCSystemeParticuleLoad, ToolsRefuseEffectsThatCannotFitInMemory)
{
    // Each row sets the rate, the particle limit and both life spans; rows marked false must be
    // refused with the 256 MiB message.
    const struct {
        const char *rate, *limit, *maxLife, *minLife;
        bool accepted;
    } cases[] = {
        {"100", "10000", "1000", "1", true},           // the editor's largest setting
        {"100", "10000", "2000000000", "1", true},     // long lives: a path costs the same
        {"100", "100", "1", "2000000000", true},       // the range is ordered by the sampler
        {"0", "10000", "2000000000", "1", true},       // nothing is ever emitted
        {"100", "0", "2000000000", "1", true},         // limit 0: nothing is ever emitted
        {"10", "-1", "1000", "1", true},               // no limit: rate x life live at once
        {"1000000", "-1", "1000", "1", false},
        {"100", "100", "-5", "-9", true},              // dead on arrival, held one tick
        {"100", "1000000", "-1", "1", false},          // lives up to 32 768 ticks, a million alive
        {"2000000", "2000000", "1", "1", false},       // two million of one tick each
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.limit + " " + c.maxLife + " " + c.minLife);
        Values values = DistinctValues();
        values["EmissionRate"] = c.rate;
        values["MaxParticule"] = c.limit;
        values["MaxLifeSpan"] = c.maxLife;
        values["MinLifeSpan"] = c.minLife;
        const std::string path = m_folder.WriteText("anywhere/big.part", FileText(values));
        KvCSystemeParticule system;
        const std::string before = Parameters(system);
        std::string error;
        // The error is printed whenever acceptance differs from the row.
        EXPECT_EQ(ReadParticuleSystemFile(path, system, &error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find(path + " asks for too much memory: up to "), std::string::npos)
                << error;
            EXPECT_NE(error.find(", more than the limit of 256 MiB"), std::string::npos) << error;
            EXPECT_EQ(Parameters(system), before);
        }
    }
}

// Hostile files: one table for the tools' reader and the engine's Load,
// which refuse the same files, each in its own way, and change nothing.
TEST_F(KvCSystemeParticuleLoad, HugeFilesNulBytesAndGreedyEffectsAreRefusedByToolsAndLoad)
{
    // Load reports each refusal with its own exception type, and Thrown names which one a row
    // expects.
    enum class Thrown { Nothing, ReadError, Conversion, BadNumber };
    const std::string effect = FileText(DistinctValues());
    auto with = [](const char *key, const std::string &value) {
        Values values = DistinctValues();
        values[key] = value;
        return FileText(values);
    };
    // KvPartFileMaxBytes is the largest file size accepted; the messages give it as 16 MiB.
    const std::uint64_t limit = Korvane::KvPartFileMaxBytes;
    // The rows cover the size limit exactly and one byte over, NUL bytes inside a value, and
    // memory needs under the default budget and a set one. 175.8 KiB lies between 100 KiB (102400
    // bytes) and 200 KiB (204800 bytes), so the same effect is refused under the first budget and
    // accepted under the second.
    const struct {
        const char *what;
        std::string text;
        std::uint64_t size;         // grown with a hole (NUL bytes) to this size; 0: as it is
        std::uint64_t budget;       // the memory limit in force; 0: the default
        Thrown thrown;
        std::string message;        // what the tools say after the file's name; "" accepted
    } cases[] = {
        {"a real effect", effect, 0, 0, Thrown::Nothing, ""},
        {"NUL bytes after the effect, up to the limit", effect, limit, 0, Thrown::Nothing, ""},
        {"one byte over the limit", effect, limit + 1, 0, Thrown::ReadError,
         " is not a particle-system file: it is 16.1 MiB, more than the limit of 16 MiB"},
        {"2 GiB of NUL bytes after the effect", effect, 2ull << 30, 0, Thrown::ReadError,
         " is not a particle-system file: it is 2048 MiB, more than the limit of 16 MiB"},
        {"NUL byte in the texture's name", with("Texture", std::string("spark\0../x.bmp", 14)), 0,
         0, Thrown::Conversion, " is not a particle-system file: its Texture value holds a NUL byte"},
        {"NUL byte in a number", with("EmissionRate", std::string("17\0", 3)), 0, 0,
         Thrown::Conversion,
         " is not a particle-system file: its EmissionRate value holds a NUL byte"},
        {"a million particles of up to 32 768 ticks",
         [] {
             // The lambda is called at once to build this row's file text.
             Values v = DistinctValues();
             v["MaxParticule"] = "1000000";
             v["MaxLifeSpan"] = "-1";
             v["MinLifeSpan"] = "1";
             v["EmissionRate"] = "100";
             return FileText(v);
         }(),
         0, 0, Thrown::BadNumber, " asks for too much memory: up to 1000000 particles"},
        {"250 particles over a budget of 100 KiB", effect, 0, 100 << 10, Thrown::BadNumber,
         " asks for too much memory: up to 250 particles living up to 321 ticks need 175.8 KiB"},
        {"250 particles within a budget of 200 KiB", effect, 0, 200 << 10, Thrown::Nothing, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.text);
        if (c.size) {
            // truncate past the end extends the file with zero bytes, so the effect text is
            // followed by NUL bytes up to c.size; the 2 GiB case is made without writing its
            // bytes.
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        }
        // The memory limit is state shared by the tools and Load, so it is set on every row,
        // default included, and put back after the loop.
        SetParticuleMemoryLimit(c.budget ? c.budget : KvParticuleDefaultMemoryLimit);

        KvCSystemeParticule tool;
        const std::string before = Parameters(tool);
        std::string error;
        // The tools must accept the file exactly when the row has no message.
        EXPECT_EQ(ReadParticuleSystemFile(path, tool, &error), c.message.empty()) << error;
        if (!c.message.empty()) {
            // rfind with position 0 matches only at the start, so this checks that the error
            // begins with the path and the row's message. The million-particle message continues
            // past the part checked.
            EXPECT_EQ(error.rfind(path + c.message, 0), 0u) << error;
            EXPECT_EQ(Parameters(tool), before);
        }

        // The game side reads the same file through Load and kFirePath.
        KvCSystemeParticule game;
        KvTest::CoutCapture capture;
        switch (c.thrown) {
        case Thrown::Nothing:
            EXPECT_TRUE(game.Load(kFirePath));
            ExpectDistinctValues(game);
            break;
        case Thrown::ReadError:
            EXPECT_THROW(game.Load(kFirePath), KvCExpFileReadError);
            break;
        case Thrown::Conversion:
            EXPECT_THROW(game.Load(kFirePath), KvCExpParameterConversionError);
            break;
        case Thrown::BadNumber:
            EXPECT_THROW(game.Load(kFirePath), KvCExpParameterBadNumberParam);
            break;
        }
        if (c.thrown != Thrown::Nothing) {
            EXPECT_EQ(Parameters(game), before);
            EXPECT_NE(capture.Text().find("bool KvCSystemeParticule::Load(std::string FileName)"),
                      std::string::npos);
        }
    }
    // The default limit is put back so later tests do not run under a row's budget.
    SetParticuleMemoryLimit(KvParticuleDefaultMemoryLimit);
}

namespace {

// Textures by name need a context and a texture manager; each test gets a
// fresh manager with a fresh registry.
class KvCSystemeParticuleTexture : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        m_registry.SetOutputStream(&m_out);
        // The registry gets its output stream and is initialised before being handed to the
        // manager, which is initialised after that.
        m_registry.Init();
        m_manager.SetOutputStream(&m_out);
        m_manager.SetManagerId(&m_registry);
        m_manager.Init();
        m_out.str("");  // the anisotropy report
        // The system looks textures up by name through this manager.
        m_system.SetTextureManager(&m_manager);
        // fire.bmp and smoke.tga are the only textures written, so a name like ash cannot load.
        m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(KvTest::Picture::Pattern(4, 4, 1)));
        m_folder.WriteTexture("smoke.tga", KvTest::MakeTga(KvTest::Picture::Pattern(2, 2, 2)));
    }

    KvTest::DataFolder m_folder;
    std::ostringstream m_out;
    KvManagerId m_registry;
    KvManagerTexture m_manager;
    KvCSystemeParticule m_system;
};

}  // namespace

TEST_F(KvCSystemeParticuleTexture, SetParticuleTextureLoadsOnceByName)
{
    // The name without extension finds fire.bmp.
    m_system.SetParticuleTexture("fire");
    EXPECT_EQ(m_system.GetTextureName(), "fire");
    // A positive id that glIsTexture accepts shows that a real GL texture was made in the context.
    ASSERT_GT(m_system.TextureId, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(m_system.TextureId)));
    const int first = m_system.TextureId;

    // With the extension, the same texture is found; the id is unchanged and the manager still
    // lists it under fire.
    m_system.SetParticuleTexture("fire.bmp");
    EXPECT_EQ(m_system.GetTextureName(), "fire.bmp");
    EXPECT_EQ(m_system.TextureId, first);
    EXPECT_EQ(m_manager.GetTextureId(std::string("fire")), first);
    // Loaded once: one "New Id :" line.
    EXPECT_EQ(m_out.str(), "New Id :0  For name:fire Type:class KvCTexture\n");

    // New particles take the texture.
    m_system.SetParticuleType(3);
    // With Type 3 set, the new particle must carry the system's texture id.
    m_system.CalculateEmitPosition();
    m_system.CreateNewParticle();
    ASSERT_EQ(m_system.GetParticles().size(), 1u);
    EXPECT_EQ(m_system.GetParticles()[0].TextureId, first);
}

TEST_F(KvCSystemeParticuleTexture, UnknownTextureLeavesNoHandle)
{
    // The id is preset to 9 so that the reset to -1 is visible.
    m_system.TextureId = 9;
    KvTest::CoutCapture capture;
    m_system.SetParticuleTexture("ash.bmp");
    EXPECT_EQ(m_system.GetTextureName(), "ash.bmp");
    EXPECT_EQ(m_system.TextureId, -1);
    // The manager writes this failure to its own stream, m_out.
    EXPECT_NE(m_out.str().find("Exception file not found texture not added\n"), std::string::npos);
}

TEST_F(KvCSystemeParticuleTexture, LoadOfType3TakesTheTextureByName)
{
    Values values = DistinctValues();
    values["Type"] = "3";
    values["Texture"] = "smoke.tga";
    m_folder.WriteText("Data/ParticuleSystem/smoke.part", FileText(values));
    ASSERT_TRUE(m_system.Load("../Data/ParticuleSystem/smoke.part"));
    EXPECT_EQ(m_system.GetName(), "smoke");
    EXPECT_EQ(m_system.GetParticuleType(), 3);
    EXPECT_EQ(m_system.GetTextureName(), "smoke.tga");
    // The manager lists the texture under its name without extension, smoke.
    EXPECT_EQ(m_system.TextureId, m_manager.GetTextureId(std::string("smoke")));
    EXPECT_GT(m_system.TextureId, 0);

    // A texture that cannot be loaded: Load still answers true, no handle.
    values["Texture"] = "ash";
    m_folder.WriteText("Data/ParticuleSystem/ash.part", FileText(values));
    KvTest::CoutCapture capture;
    // Load succeeds even when the texture fails, keeping the name ash and no handle.
    ASSERT_TRUE(m_system.Load("../Data/ParticuleSystem/ash.part"));
    EXPECT_EQ(m_system.GetTextureName(), "ash");
    EXPECT_EQ(m_system.TextureId, -1);
}

TEST_F(KvCSystemeParticuleTexture, LoadOfOtherTypesKeepsTheTexture)
{
    // A texture is loaded first so the Type 1 load below can be shown to keep both its name and
    // its id.
    m_system.SetParticuleTexture("fire");
    const int id = m_system.TextureId;
    Values values = DistinctValues();  // Type 1 with a Texture line
    values["Texture"] = "smoke";
    m_folder.WriteText("Data/ParticuleSystem/one.part", FileText(values));
    ASSERT_TRUE(m_system.Load("../Data/ParticuleSystem/one.part"));
    EXPECT_EQ(m_system.GetTextureName(), "fire");
    EXPECT_EQ(m_system.TextureId, id);
    EXPECT_TRUE(m_manager.CheckExist("smoke"));  // never loaded
}
