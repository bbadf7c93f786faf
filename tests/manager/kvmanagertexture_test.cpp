// The texture manager in a real headless context: loading once by name,
// the registry's view of names, lookups by name and by identifier with their
// side effects and messages, binding, the listing action, the anisotropy
// report, the singleton and the registry it falls back on.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "capture.h"
#include "datafolder.h"
#include "glcapture.h"
#include "imagefixtures.h"
#include "manager/kvmanagertexture.h"
#include "object/kvcobject3d.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
// The fallback applies only when the GL header lacks this name; it is used only in the glGetFloatv
// query below.
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

using KvTest::Picture;

namespace {

// Tests look into the table and the current identifier.
class TextureManager : public KvManagerTexture {
public:
    // These give read access to the protected table size and current identifier.
    size_t Count() const { return Table ? Table->size() : 0; }
    Korvane::KvId Current() const { return CurrentId; }
};

class KvManagerTextureGl : public KvTest::GlTest {
protected:
    // GlTest::SetUp comes first, to provide the GL context the textures need. Init's own output is
    // cleared, so each test starts with an empty m_out. "fire" exists as both .bmp and .tga, while
    // "smoke" exists only as .ppm.
    void SetUp() override
    {
        GlTest::SetUp();
        m_registry.SetOutputStream(&m_registryOut);
        m_registry.Init();
        m_manager.SetOutputStream(&m_out);
        m_manager.SetManagerId(&m_registry);
        m_manager.Init();
        m_out.str("");
        m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 1)));
        m_folder.WriteTexture("fire.tga", KvTest::MakeTga(Picture::Pattern(2, 2, 2)));
        m_folder.WriteTexture("smoke.ppm",
                              KvTest::MakePpm("P6\n2 1\n255\n", {1, 2, 3, 4, 5, 6}));
    }
    // The extension override is cleared so that a test setting it does not affect later ones.
    void TearDown() override
    {
        KvCTexture::SetExtensionStringOverride(nullptr);
        GlTest::TearDown();
    }

    // Reads the 2D texture binding; -1 stays only if the query writes nothing.
    static GLint Bound()
    {
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return bound;
    }

    KvTest::DataFolder m_folder;
    std::ostringstream m_registryOut;
    std::ostringstream m_out;
    KvManagerId m_registry;
    TextureManager m_manager;
};

const std::string kRule(65, '-');

}  // namespace

// "fire.bmp" is stored and recorded as "fire". Later, Load("fire.tga") and Add("fire") return true
// but record and store nothing, since the name is taken.
TEST_F(KvManagerTextureGl, LoadStoresOnceUnderTheNameWithoutExtension)
{
    ASSERT_TRUE(m_manager.Load("fire.bmp"));
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(m_registryOut.str(), "New Id :0  For name:fire Type:class KvCTexture\n");
    const KvCTexture *fire = m_manager.GetObject(0);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetName(), "fire");
    EXPECT_EQ(fire->GetType(), "class KvCTexture");
    EXPECT_TRUE(glIsTexture(fire->textureId));
    // The image came from fire.bmp, the first probe.
    EXPECT_EQ(fire->imageLoader->type, TEXTURE_BMP);

    // The name is registered: nothing more is loaded.
    ASSERT_TRUE(m_manager.Load("fire.tga"));
    ASSERT_TRUE(m_manager.Add(std::string("fire")));
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(m_registryOut.str(), "New Id :0  For name:fire Type:class KvCTexture\n");
    EXPECT_EQ(m_out.str(), "");
}

// CheckExist is true when no registered object has that name with the extension removed. "fir"
// differs from "fire", and a KvCObject3D named "spark" blocks "spark.tga".
TEST_F(KvManagerTextureGl, CheckExistIsTrueWhileTheNameIsFree)
{
    EXPECT_TRUE(m_manager.CheckExist("fire.bmp"));
    ASSERT_TRUE(m_manager.Load("fire"));
    EXPECT_FALSE(m_manager.CheckExist("fire.bmp"));
    EXPECT_FALSE(m_manager.CheckExist("fire"));
    EXPECT_TRUE(m_manager.CheckExist("fir"));

    // Any engine object's name counts, whatever its type.
    KvCObject3D other;
    other.SetName("spark");
    m_registry.RecordObject(other);
    EXPECT_FALSE(m_manager.CheckExist("spark.tga"));
}

// A version-4 PCX and a 16-bit BMP are written to fail in the loader. Each failed load writes one
// line naming the exception to the manager's stream, and it stores and records nothing: "missing"
// gives file-not-found, "broken.pcx" gives null pointer, and "refused" gives unable-to-load.
TEST_F(KvManagerTextureGl, FailedLoadsSayWhyAndStoreNothing)
{
    KvTest::PcxOptions version4;
    version4.version = 4;
    m_folder.WriteTexture("broken.pcx",
                          KvTest::MakePcx(KvTest::IndexedPicture::Pattern(2, 2, 3), version4));
    KvTest::BmpOptions sixteen;
    sixteen.bits = 16;
    m_folder.WriteTexture("refused.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 3), sixteen));

    const struct {
        const char *name;
        const char *line;
    } cases[] = {
        {"missing", "Exception file not found texture not added\n"},
        {"broken.pcx", "Exception null pointer texture not added\n"},
        {"refused", "Exception unable to load texture not added\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_out.str("");
        KvTest::CoutCapture capture;  // the call-stack reports and the texture's own line
        EXPECT_FALSE(m_manager.Load(c.name));
        EXPECT_EQ(m_out.str(), c.line);
        EXPECT_EQ(m_manager.Count(), 0u);
        EXPECT_EQ(m_registryOut.str(), "");
        // Not registered, so a later load with the file in place may succeed.
        EXPECT_TRUE(m_manager.CheckExist(c.name));
    }
}

// The first lookup of "smoke" loads smoke.ppm but still returns -1 and leaves current at -1. The
// second finds the stored texture, makes 0 current and returns its GL texture name.
TEST_F(KvManagerTextureGl, GetTextureIdByNameLoadsFirstThenAnswers)
{
    EXPECT_EQ(m_manager.GetTextureId("smoke"), -1);
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(m_manager.Current(), -1);
    const int id = m_manager.GetTextureId("smoke.ppm");
    EXPECT_EQ(id, static_cast<int>(m_manager.GetObject(0)->textureId));
    EXPECT_NE(id, 0);
    EXPECT_EQ(m_manager.Current(), 0);

    // A name without an image: loading fails, the lookup says so on std::cout.
    KvTest::CoutCapture capture;
    // Here loading fails, so the lookup returns -1, resets current to -1, writes its own line to
    // std::cout, and the load writes the file-not-found line to m_out.
    EXPECT_EQ(m_manager.GetTextureId("ash.bmp"), -1);
    EXPECT_EQ(m_manager.Current(), -1);
    EXPECT_NE(capture.Text().find("KvManagerTexture ::Exception can make :ash Current object\n"),
              std::string::npos);
    EXPECT_EQ(m_out.str(), "Exception file not found texture not added\n");
}

// As with GetTextureId, the first call loads "smoke" and returns false. The second binds the
// stored texture and makes it current.
TEST_F(KvManagerTextureGl, SetCurrentObjectByNameBindsOnlyWhatIsStored)
{
    // Loaded by this call, yet not made current.
    EXPECT_FALSE(m_manager.SetCurrentObject("smoke"));
    EXPECT_EQ(m_manager.Current(), -1);
    EXPECT_EQ(m_manager.Count(), 1u);
    // The binding is set to 0 first, so the check below proves this call did the binding.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(m_manager.SetCurrentObject("smoke.bmp"));
    EXPECT_EQ(Bound(), static_cast<GLint>(m_manager.GetObject(0)->textureId));
    EXPECT_EQ(m_manager.Current(), 0);

    KvTest::CoutCapture capture;
    EXPECT_FALSE(m_manager.SetCurrentObject("ash"));
    EXPECT_EQ(m_manager.Current(), -1);
    EXPECT_NE(capture.Text().find("KvManagerTexture ::Exception can make :ash Current object\n"),
              std::string::npos);
}

// Texture names come from effect files: the manager's and the texture's
// own lines show them escaped and cut, never raw.
TEST_F(KvManagerTextureGl, MessagesShowNamesFromFilesEscaped)
{
    // The file name holds escape and carriage-return bytes, and it loads under the name without
    // ".bmp".
    m_folder.WriteTexture("odd\x1b[2J\r.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 1)));
    ASSERT_TRUE(m_manager.Load("odd\x1b[2J\r"));
    // The four-byte file is too short to be an image, so the texture's own load fails and writes a
    // line to std::cout.
    m_folder.WriteTexture("bad\x1b[2J.bmp", KvTest::ByteVector{'B', 'M', 0, 1});
    // For a 100000-byte name, messages show its first 200 bytes, an ellipsis and the total byte
    // count.
    const std::string longName(100000, 'n');
    KvTest::CoutCapture capture;
    EXPECT_FALSE(m_manager.SetCurrentObject("gone\x1b]0;x\x07"));
    EXPECT_FALSE(m_manager.SetCurrentObject("bad\x1b[2J"));
    EXPECT_EQ(m_manager.GetTextureId(longName), -1);
    m_out.str("");
    m_manager.List();

    // Control bytes appear as \x escapes in each message.
    const std::string expected[] = {
        "KvCTexture Exception::unable to load file bad\\x1b[2J",
        "KvManagerTexture ::Exception can make :gone\\x1b]0;x\\x07 Current object",
        "KvManagerTexture ::Exception can make :" + std::string(200, 'n') +
            "\u2026 (100000 bytes) Current object",
    };
    for (const std::string &line : expected)
        EXPECT_NE(capture.Text().find(line + "\n"), std::string::npos) << line;
    EXPECT_NE(m_out.str().find(" Name :odd\\x1b[2J\\r\n"), std::string::npos) << m_out.str();
    // (The image loader's own lines are checked with the loader.)
    for (const std::string &line : KvTest::SplitLines(capture.Text() + m_out.str())) {
        if (line.rfind("KvCTexture", 0) != 0 && line.rfind("KvManagerTexture", 0) != 0 &&
            line.rfind(" Id:", 0) != 0)
            continue;
        EXPECT_EQ(line.find_first_of("\x1b\r\x07"), std::string::npos) << line;
        EXPECT_LT(line.size(), 300u);
    }
}

// Lookups by identifier load nothing. Stored identifier 1 is bound and made current, and
// GetTextureId(0) also makes 0 current.
TEST_F(KvManagerTextureGl, LookupsByIdentifier)
{
    ASSERT_TRUE(m_manager.Load("fire"));
    ASSERT_TRUE(m_manager.Load("smoke"));
    const KvCTexture *smoke = m_manager.GetObject(1);
    ASSERT_NE(smoke, nullptr);

    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(m_manager.SetCurrentObject(Korvane::KvId(1)));
    EXPECT_EQ(Bound(), static_cast<GLint>(smoke->textureId));
    EXPECT_EQ(m_manager.Current(), 1);
    EXPECT_EQ(m_manager.GetTextureId(Korvane::KvId(0)),
              static_cast<int>(m_manager.GetObject(0)->textureId));
    EXPECT_EQ(m_manager.Current(), 0);

    // Identifiers not stored: false and -1, nothing written, current kept.
    KvTest::CoutCapture capture;
    m_out.str("");
    for (Korvane::KvId id : {-1, 2, 99}) {
        EXPECT_FALSE(m_manager.SetCurrentObject(id));
        EXPECT_EQ(m_manager.GetTextureId(id), -1);
    }
    EXPECT_EQ(m_manager.Current(), 0);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(m_out.str(), "");
}

// Add stores a copy under a free name, and the same name again returns true while storing nothing.
// The stored copy's GL texture name equals the caller's.
TEST_F(KvManagerTextureGl, AddTextureStoresOnlyFreeNames)
{
    KvCTexture fire;
    ASSERT_TRUE(fire.LoadFile("fire"));
    ASSERT_TRUE(m_manager.Add(fire));
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(fire.GetId(), -1);  // the caller's texture is not touched
    // Same name again: true, nothing stored.
    ASSERT_TRUE(m_manager.Add(fire));
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(m_manager.GetTextureId("fire"), static_cast<int>(fire.textureId));
}

// The GetTextureId("smoke") call makes 1 current, and the listing reports it. Code 31401 lists
// with the type text "class KvCTexture *".
TEST_F(KvManagerTextureGl, ListingActionShowsTheTextures)
{
    ASSERT_TRUE(m_manager.Load("fire"));
    ASSERT_TRUE(m_manager.Load("smoke"));
    m_manager.GetTextureId("smoke");
    m_out.str("");
    const KvCAction answer = m_manager.InputAction(KvCAction(31401));
    EXPECT_EQ(answer.Action, 0);
    EXPECT_EQ(m_out.str(), "---------------List of Object Type :class KvCTexture *--------------\n"
                           " Id:0 Name :fire\n"
                           " Id:1 Name :smoke\n" +
                               kRule + "\n Number Total of Object : 2\n Current Object Id : 1\n" +
                               kRule + "\n");

    // Other codes list nothing; a follow-up action is handed back.
    m_out.str("");
    KvCAction next(77, "then");
    KvCAction withNext(31501);
    withNext.NextAction = &next;
    // Any other code, 31501 included, writes nothing and returns the follow-up's Action and Param.
    const KvCAction followed = m_manager.InputAction(withNext);
    EXPECT_EQ(followed.Action, 77);
    EXPECT_EQ(followed.Param, "then");
    EXPECT_EQ(m_out.str(), "");
}

// The expected report is built from the driver's own maximum, so it holds on any driver that has
// the extension; the fixed "16" text is checked only where the maximum is 16. An extension string
// without the anisotropic extension makes Init write nothing.
TEST_F(KvManagerTextureGl, InitReportsAnisotropyOnlyWithTheExtension)
{
    if (KvCTexture::HasAnisotropicFiltering()) {
        GLfloat largest = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        std::ostringstream expected;
        expected << "GL_EXT_texture_filter_anisotropic actif :" << largest << "\n";
        m_manager.Init();
        EXPECT_EQ(m_out.str(), expected.str());
        if (largest == 16.0f) {
            EXPECT_EQ(m_out.str(), "GL_EXT_texture_filter_anisotropic actif :16\n");
        }
    }
    m_out.str("");
    KvCTexture::SetExtensionStringOverride("GL_ARB_texture_env_combine");
    m_manager.Init();
    EXPECT_EQ(m_out.str(), "");
}

// Reset and Init both empty the table, and Reset also sets current to -1. Init with any text
// returns true.
TEST_F(KvManagerTextureGl, InitAndResetEmptyTheTable)
{
    ASSERT_TRUE(m_manager.Load("fire"));
    m_manager.GetTextureId("fire");
    m_manager.Reset();
    EXPECT_EQ(m_manager.Count(), 0u);
    EXPECT_EQ(m_manager.Current(), -1);
    EXPECT_EQ(m_manager.GetObject(0), nullptr);
    ASSERT_TRUE(m_manager.Load("smoke"));
    m_manager.Init();
    EXPECT_EQ(m_manager.Count(), 0u);
    EXPECT_TRUE(m_manager.Init(std::string("anything")));
}

// Instance creates the object without a warning. The first CreateSingleton after it returns the
// same object silently, and only the next one warns.
TEST(KvManagerTexture, SingletonWarnsOnlyOnASecondCreation)
{
    KvTest::CoutCapture capture;
    KvManagerTexture *instance = KvManagerTexture::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(KvManagerTexture::Instance(), instance);
    EXPECT_EQ(KvManagerTexture::CreateSingleton(), instance);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(KvManagerTexture::CreateSingleton(), instance);
    EXPECT_EQ(capture.Text(), "Error singleton already created\n");
    EXPECT_EQ(KvManagerTexture::Instance(), instance);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// With no registry set and no Init, Load still records and stores the texture. GetManagerId then
// returns a registry with a table, whose "New Id" line went to std::cout. The texture is found
// under the identifier that registry gave.
TEST_F(KvManagerTextureGl, WithoutARegistryTheProgramsOwnIsUsed)
{
    std::ostringstream out;
    TextureManager manager;  // no registry, no Init
    manager.SetOutputStream(&out);
    KvTest::CoutCapture capture;  // the registry's "New Id :" line goes to std::cout
    ASSERT_TRUE(manager.Load("smoke"));
    EXPECT_EQ(manager.Count(), 1u);
    KvManagerId *registry = manager.GetManagerId();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->HasTable());
    const Korvane::KvId id = registry->GetObjectId("smoke", "class KvCTexture");
    EXPECT_NE(id, -1);
    EXPECT_EQ(manager.GetTextureId("smoke"), static_cast<int>(manager.GetObject(id)->textureId));
    EXPECT_NE(capture.Text().find("For name:smoke Type:class KvCTexture"), std::string::npos);
}
