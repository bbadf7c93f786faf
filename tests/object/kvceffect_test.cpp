// Layered effects: several emitters in one .part file, the first at the top
// level and each further one in an <Emitter> block. What both emitters draw
// in a headless context, what the one-emitter reader makes of the same file,
// byte-identical saving, malformed blocks refused whole and named, the
// memory guard over all emitters, and the effect's own operations.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "datafolder.h"
#include "glcapture.h"
#include "imagefixtures.h"
#include "kvexception.h"
#include "manager/kvmanagerid.h"
#include "manager/kvmanagertexture.h"
#include "object/kvceffect.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"

namespace {

// A still emitter of points at (x, 0, 0) in one colour, fully opaque.
KvCSystemeParticule PointEmitter(float x, int red, int green, int blue)
{
    // Each minimum equals its maximum, so every particle gets the same life, size growth, colour
    // and opacity whatever the random generator returns. An emission rate of 3 a tick gives the
    // particle counts checked below.
    KvCSystemeParticule system;
    system.SetParticuleType(1);
    system.SetTypeEmmeteur(1);
    system.SetPoint1X(x);
    system.SetEmissionRate(3);
    system.SetMaxParticule(50);
    system.SetMinLifeSpan(40);
    system.SetMaxLifeSpan(40);
    system.SetMinGrowth(100);
    system.SetMaxGrowth(100);
    system.SetMinColorR(red);
    system.SetMaxColorR(red);
    system.SetMinColorG(green);
    system.SetMaxColorG(green);
    system.SetMinColorB(blue);
    system.SetMaxColorB(blue);
    system.SetMinBlending(255);
    system.SetMaxBlending(255);
    system.SetMinVelocityY(0.0f);
    system.SetMaxVelocityY(0.0f);
    return system;
}

// The body of a block: a system's file text without its file-type line.
std::string Body(const KvCSystemeParticule &system)
{
    const std::string text = FormatParticuleSystem(system);
    // Everything up to and including the first newline, the file-type line, is dropped. Text
    // without a newline makes find return npos, and npos + 1 wraps to 0, so the whole text comes
    // back.
    return text.substr(text.find('\n') + 1);
}

std::string Block(const std::string &name, const std::string &body)
{
    std::string block = "<Emitter>\n";
    // The name line is written only for a non-empty name, so Block("", ...) makes an unnamed
    // emitter. The malformed-file cases rely on this for their messages without a name.
    if (!name.empty())
        block += "<Name>" + name + "<#Name>\n";
    return block + body + "<#Emitter>\n";
}

// Red points at the left (x = -2) at the top level, blue at the right in a block.
std::string RedAndBlueText()
{
    // With the -10..10 projection, x = -2 falls at 40 % of the width and x = 2 at 60 %, so red and
    // blue land on opposite halves.
    return FormatParticuleSystem(PointEmitter(-2.0f, 255, 0, 0)) +
           Block("blue", Body(PointEmitter(2.0f, 0, 0, 255)));
}

std::string ReadWhole(const std::string &path)
{
    // Binary mode keeps every byte unchanged for the byte-for-byte comparisons. A missing file
    // yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a colour shows in the frame: counts of pixels left and right of the middle.
struct Sides {
    int left = 0;
    int right = 0;
};
Sides Find(const KvTest::Pixels &pixels, bool (*match)(const std::array<int, 4> &))
{
    Sides sides;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (match(pixels.At(x, y)))
                (x < pixels.width / 2 ? sides.left : sides.right)++;
    return sides;
}
// A channel above 128 counts as present and one below 64 as absent, so only clearly red or blue
// pixels are counted.
bool IsRed(const std::array<int, 4> &p) { return p[0] > 128 && p[1] < 64 && p[2] < 64; }
bool IsBlue(const std::array<int, 4> &p) { return p[2] > 128 && p[0] < 64 && p[1] < 64; }

class ParticuleEffectDrawing : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        // The same -10..10 range on every axis gives a fixed mapping from emitter x to pixel
        // column.
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
    }
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        // The projection is reset to identity so later GL tests start from the state GlTest set
        // up.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        GlTest::TearDown();
    }
    // Two ticks (the first only emits), the second drawn on a clear frame.
    template <typename Drawable>
    KvTest::Pixels SecondFrame(Drawable &drawable)
    {
        drawable.Draw();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawable.Draw();
        return KvTest::ReadPixels();
    }

    KvTest::DataFolder m_folder;
};

}  // namespace

TEST_F(ParticuleEffectDrawing, BothEmittersDrawAndTheOneEmitterReaderPlaysTheFirstAlone)
{
    // The file name without its extension becomes the effect's name, "layers".
    const std::string path = m_folder.WriteText("Data/ParticuleSystem/layers.part", RedAndBlueText());

    KvCEffect effect;
    ASSERT_TRUE(effect.Load(path));
    EXPECT_EQ(effect.GetName(), "layers");
    ASSERT_EQ(effect.GetEmitterCount(), 2u);
    EXPECT_EQ(effect.GetEmitter(0).Name, "");
    EXPECT_EQ(effect.GetEmitter(1).Name, "blue");
    const KvTest::Pixels both = SecondFrame(effect);
    const Sides red = Find(both, IsRed);
    const Sides blue = Find(both, IsBlue);
    EXPECT_GT(red.left, 0);
    EXPECT_EQ(red.right, 0);
    EXPECT_GT(blue.right, 0);
    EXPECT_EQ(blue.left, 0);
    // Two emitters times 3 particles a tick times two ticks gives 12. The single system below has
    // half that, 6.
    EXPECT_EQ(effect.GetParticleCount(), 12u);  // 3 a tick each, two ticks

    // The frame is cleared so pixels left by the effect cannot be counted for the single system.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    KvCSystemeParticule system;
    ASSERT_TRUE(system.Load(path));
    const KvTest::Pixels first = SecondFrame(system);
    EXPECT_GT(Find(first, IsRed).left, 0);
    // No blue at all shows that the one-emitter reader skips the <Emitter> block.
    EXPECT_EQ(Find(first, IsBlue).left + Find(first, IsBlue).right, 0);
    EXPECT_EQ(system.GetParticleCount(), 6u);
}

TEST_F(ParticuleEffectDrawing, HiddenEmittersTickWithoutDrawing)
{
    KvCEffect effect;
    effect.GetEmitter(0).System = PointEmitter(-2.0f, 255, 0, 0);
    // The third member, false, makes the inserted emitter hidden.
    effect.InsertEmitter(1, {"blue", PointEmitter(2.0f, 0, 0, 255), false});
    const KvTest::Pixels frame = SecondFrame(effect);
    EXPECT_GT(Find(frame, IsRed).left, 0);
    EXPECT_EQ(Find(frame, IsBlue).right, 0);
    // In step with the shown one, ready to appear.
    EXPECT_EQ(effect.GetSystem(1).GetParticleCount(), effect.GetSystem(0).GetParticleCount());
    effect.GetEmitter(1).Visible = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    effect.Draw();
    EXPECT_GT(Find(KvTest::ReadPixels(), IsBlue).right, 0);

    effect.Restart();
    // Restart empties every emitter, so the total drops to zero.
    EXPECT_EQ(effect.GetParticleCount(), 0u);
}

namespace {

class ParticuleEffectFile : public ::testing::Test {
protected:
    // The memory limit is restored after each test so a lowered limit cannot affect the next test.
    void TearDown() override { SetParticuleMemoryLimit(KvParticuleDefaultMemoryLimit); }
    std::string Write(const std::string &name, const std::string &text)
    {
        return m_folder.WriteText("Data/ParticuleSystem/" + name, text);
    }
    KvTest::DataFolder m_folder;
};

// Three emitters that use what files can hold: names, a block's own
// texture, over-life keys in a block only, a block with the default values.
KvCEffect ThreeEmitters()
{
    KvCEffect effect;
    effect.SetEmitterName(0, "flames");
    KvCSystemeParticule &flames = effect.GetSystem(0);
    flames.SetTextureName("flame.png");
    flames.SetMaxSize(0.8f);
    KvCSystemeParticule smoke = PointEmitter(0.5f, 90, 90, 90);
    smoke.SetParticuleType(3);
    smoke.SetTextureName("smoke.png");
    smoke.SetBlend(KvCSystemeParticule::BlendAlpha);
    smoke.SetMinEndBlending(0);
    smoke.SetMaxEndBlending(0);
    smoke.SetMaxGravityY(-1.5f);
    effect.InsertEmitter(1, {"smoke", smoke, true});
    // An unnamed emitter with a default system checks that a block can start directly with its
    // first value and no name line.
    effect.InsertEmitter(2, {"", KvCSystemeParticule(), true});
    return effect;
}

}  // namespace

TEST_F(ParticuleEffectFile, FilesWithoutBlocksSaveByteForByte)
{
    // Each of these shipped files holds one emitter. Both the formatted text and the written file
    // must equal the original bytes.
    for (const char *sample : {"fire", "fountain", "portal", "rain", "smoke", "snow", "sparkles", "spiral"}) {
        const std::string path = std::string(KORVANE_SOURCE_DIR) + "/Data/ParticuleSystem/" + sample + ".part";
        const std::string bytes = ReadWhole(path);
        ASSERT_FALSE(bytes.empty()) << path;
        KvCEffect effect;
        std::string error;
        ASSERT_TRUE(ReadParticuleEffectFile(path, effect, &error)) << error;
        EXPECT_EQ(effect.GetEmitterCount(), 1u);
        EXPECT_EQ(FormatParticuleEffect(effect), bytes) << sample;

        const std::string copy = m_folder.Root() + "/" + sample + ".part";
        ASSERT_TRUE(WriteParticuleEffect(effect, copy, &error)) << error;
        EXPECT_EQ(ReadWhole(copy), bytes) << sample;
    }
    // A new effect is a new system's file.
    EXPECT_EQ(FormatParticuleEffect(KvCEffect()), FormatParticuleSystem(KvCSystemeParticule()));
}

TEST_F(ParticuleEffectFile, ThreeEmittersRoundTripByteForByte)
{
    const KvCEffect effect = ThreeEmitters();
    const std::string text = FormatParticuleEffect(effect);
    // The first emitter stands at the top level, named after the file-type line.
    EXPECT_EQ(text.rfind("<filetype>particulesystem<#filetype>\n<Name>flames<#Name>\n<EmissionRate>", 0), 0u);
    EXPECT_NE(text.find("<Emitter>\n<Name>smoke<#Name>\n<EmissionRate>3<#EmissionRate>\n"), std::string::npos);
    // The unnamed third block must open straight into <EmissionRate>, with no empty name line.
    EXPECT_NE(text.find("<Texture>smoke.png<#Texture>\n<#Emitter>\n<Emitter>\n<EmissionRate>"), std::string::npos);

    const std::string path = Write("campfire.part", text);
    KvCEffect read;
    std::vector<KvEffectEmitterValues> values;
    std::string error;
    // The optional vector receives one entry of raw values per emitter, compared below with a
    // capture of the source system.
    ASSERT_TRUE(ReadParticuleEffectFile(path, read, &error, &values)) << error;
    ASSERT_EQ(read.GetEmitterCount(), 3u);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(read.GetEmitter(0).Name, "flames");
    EXPECT_EQ(read.GetEmitter(1).Name, "smoke");
    EXPECT_EQ(read.GetEmitter(2).Name, "");
    // An empty name falls back to a label made from the 1-based position, here "Emitter 3".
    EXPECT_EQ(read.GetEmitterLabel(2), "Emitter 3");
    EXPECT_EQ(read.GetSystem(1).GetBlend(), KvCSystemeParticule::BlendAlpha);
    EXPECT_EQ(read.GetSystem(1).GetTextureName(), "smoke.png");
    EXPECT_EQ(values[1].Values, CaptureParticuleSystem(effect.GetSystem(1)));
    EXPECT_EQ(FormatParticuleEffect(read), text);

    const std::string again = m_folder.Root() + "/again.part";
    ASSERT_TRUE(WriteParticuleEffect(read, again, &error)) << error;
    EXPECT_EQ(ReadWhole(again), text);

    // The shipped campfire, four emitters, the same.
    const std::string campfire = std::string(KORVANE_SOURCE_DIR) + "/Data/ParticuleSystem/campfire.part";
    KvCEffect fire;
    ASSERT_TRUE(ReadParticuleEffectFile(campfire, fire, &error)) << error;
    EXPECT_EQ(fire.GetEmitterCount(), 4u);
    EXPECT_EQ(FormatParticuleEffect(fire), ReadWhole(campfire));
}

TEST_F(ParticuleEffectFile, TheFirstEmitterIsTheTopLevelAlone)
{
    // Blend, the end opacity and a name stand only in the block: the first
    // emitter takes the values that stand in for them, wherever it is read.
    KvCSystemeParticule fade = PointEmitter(1.0f, 10, 20, 30);
    fade.SetBlend(KvCSystemeParticule::BlendPremultiplied);
    fade.SetMinEndBlending(0);
    fade.SetMaxEndBlending(0);
    const KvCSystemeParticule first = PointEmitter(-1.0f, 200, 100, 50);
    const std::string path = Write("fade.part", FormatParticuleSystem(first) + Block("fade", Body(fade)));

    KvCSystemeParticule loaded;
    ASSERT_TRUE(loaded.Load(path));
    KvCSystemeParticule tool;
    std::string error;
    ASSERT_TRUE(ReadParticuleSystemFile(path, tool, &error)) << error;
    KvCEffect effect;
    ASSERT_TRUE(ReadParticuleEffectFile(path, effect, &error)) << error;
    // All three readers give the first emitter the additive blend and end opacity 255, even though
    // the block sets other values. A red value of 200 confirms the values come from the top level,
    // not from the block.
    for (const KvCSystemeParticule *system : {&loaded, &tool, &effect.GetSystem(0)}) {
        EXPECT_EQ(CaptureParticuleSystem(*system).Blend, KvCSystemeParticule::BlendAdditive);
        EXPECT_EQ(system->GetMinEndBlending(), 255);
        EXPECT_EQ(system->GetMinColorR(), 200);
    }
    EXPECT_EQ(effect.GetEmitter(0).Name, "");
    EXPECT_EQ(effect.GetSystem(1).GetBlend(), KvCSystemeParticule::BlendPremultiplied);
    EXPECT_EQ(effect.GetSystem(1).GetMinEndBlending(), 0);
}

TEST_F(ParticuleEffectFile, MalformedBlocksRefuseTheWholeFileNamingTheBlock)
{
    const std::string top = FormatParticuleSystem(PointEmitter(0, 1, 2, 3));
    const std::string body = Body(PointEmitter(1, 4, 5, 6));
    std::string withoutLife = body;
    // The erased length matches the element only because PointEmitter uses a life of 40. A
    // different life would leave part of the tag behind.
    withoutLife.erase(withoutLife.find("<MaxLifeSpan>"), std::string("<MaxLifeSpan>40<#MaxLifeSpan>").size());
    struct Case {
        const char *what;
        std::string text;
        const char *message;  // after "NAME.part is not a particle-system file: "
    };
    // The top level is emitter 1 and blocks count from 2. The name appears in parentheses only
    // when the block has one.
    const std::vector<Case> cases = {
        {"unclosed", top + Block("smoke", body) + "<Emitter><Name>sparks<#Name>" + body,
         "its emitter 3 (sparks) has no <#Emitter> to end its block"},
        {"nested", top + "<Emitter><Name>smoke<#Name>" + body + Block("inner", body) + "<#Emitter>",
         "its emitter 2 (smoke) holds another <Emitter> block"},
        {"empty", top + Block("smoke", body) + "<Emitter>\n \t\n<#Emitter>\n",
         "its emitter 3 is an empty block"},
        {"stray end", top + Block("", body) + "<#Emitter>\n",
         "its <#Emitter> after emitter 2 closes no <Emitter> block"},
        {"key missing", top + Block("smoke", withoutLife), "its emitter 2 (smoke) has no MaxLifeSpan value"},
        {"unnamed", top + Block("", withoutLife), "its emitter 2 has no MaxLifeSpan value"},
        {"NUL in a name", top + Block(std::string("sm\0ke", 5), body),
         "in its emitter 2, the Name value holds a NUL byte"},
        {"NUL in a texture", top + Block("smoke", body.substr(0, body.find("<#Texture>")) + '\0' + "<#Texture>\n"),
         "in its emitter 2 (smoke), the Texture value holds a NUL byte"},
        {"not a curve", top + Block("smoke", "<SizeKeys>0:100;0.5<#SizeKeys>\n" + body),
         "in its emitter 2 (smoke), the SizeKeys value is not a curve: key 2 has no ':' between its time and "
         "its value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.part", c.text);
        // Filling the target with three emitters first shows that a refused file leaves the
        // previous contents unchanged, both through the reader and through Load.
        KvCEffect effect = ThreeEmitters();
        const std::string before = FormatParticuleEffect(effect);
        std::string error;
        EXPECT_FALSE(ReadParticuleEffectFile(path, effect, &error));
        EXPECT_EQ(error, path + " is not a particle-system file: " + c.message);
        EXPECT_EQ(FormatParticuleEffect(effect), before);

        KvTest::CoutCapture reports;  // the guards' call-stack reports
        EXPECT_THROW(effect.Load(path), KvCException);
        EXPECT_EQ(FormatParticuleEffect(effect), before);
    }
    // The one-emitter readers refuse a file whose blocks they cannot tell from
    // its top level, and read a file whose only fault is in a block's values.
    for (const Case &c : {cases[0], cases[1], cases[3]}) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.part", c.text);
        KvCSystemeParticule system;
        KvTest::CoutCapture reports;
        EXPECT_THROW(system.Load(path), KvCExpStringNotFound);
        std::string error;
        EXPECT_FALSE(ReadParticuleSystemFile(path, system, &error));
        EXPECT_EQ(error, path + " is not a particle-system file: " + c.message);
    }
    KvCSystemeParticule system;
    EXPECT_TRUE(system.Load(Write("bad.part", cases[4].text)));
}

TEST_F(ParticuleEffectFile, TheMemoryGuardCountsAllEmittersTogether)
{
    // 50 particles each at most: 36 000 bytes an emitter.
    const std::uint64_t each = 50 * KvParticuleBytesEach;
    SetParticuleMemoryLimit(2 * each);
    const KvCSystemeParticule emitter = PointEmitter(0, 1, 2, 3);
    const std::string two = FormatParticuleSystem(emitter) + Block("smoke", Body(emitter));
    const std::string three = two + Block("sparks", Body(emitter));
    const std::string twoPath = Write("two.part", two);
    const std::string threePath = Write("three.part", three);

    KvCEffect effect;
    std::string error;
    EXPECT_TRUE(ReadParticuleEffectFile(twoPath, effect, &error)) << error;
    EXPECT_TRUE(effect.Load(twoPath));
    EXPECT_FALSE(ReadParticuleEffectFile(threePath, effect, &error));
    EXPECT_EQ(error, threePath +
                         " asks for too much memory: its emitters 1 to 3 (up to emitter 3 (sparks)) could "
                         "have 150 particles alive at once, which need 105.5 KiB, more than the limit of "
                         "70.3 KiB");
    // The failed read leaves the two emitters from the earlier successful load in place.
    EXPECT_EQ(effect.GetEmitterCount(), 2u);
    {
        KvTest::CoutCapture reports;
        EXPECT_THROW(effect.Load(threePath), KvCExpParameterBadNumberParam);
    }
    EXPECT_EQ(effect.GetEmitterCount(), 2u);
    // One emitter is what the one-emitter reader plays, and all it counts.
    KvCSystemeParticule system;
    // The one-emitter reader counts only the top level's 50 particles, well under the limit.
    EXPECT_TRUE(system.Load(threePath));
}

TEST_F(ParticuleEffectFile, AFailedSaveLeavesTheOldFile)
{
    const std::string path = Write("kept.part", "old");
    // With the file read-only, the save must fail with a message and leave "old" in place.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(WriteParticuleEffect(ThreeEmitters(), path, &error));
    EXPECT_NE(error.find("write-protected"), std::string::npos) << error;
    EXPECT_EQ(ReadWhole(path), "old");
    // The target is a directory, which the save must also refuse.
    EXPECT_FALSE(WriteParticuleEffect(ThreeEmitters(), m_folder.Root() + "/Data", &error));
}

TEST(ParticuleEffect, EmittersAreKeptInOrderAndTheLastStays)
{
    KvCEffect effect;
    EXPECT_EQ(effect.GetEmitterCount(), 1u);
    EXPECT_FALSE(effect.RemoveEmitter(0));
    // An index past the end is clamped: inserting at 9 into one emitter returns position 1.
    EXPECT_EQ(effect.InsertEmitter(9, {"b", {}, true}), 1u);
    // The name is trimmed of surrounding white space and loses its angle brackets, so " <a>\n "
    // becomes "a".
    EXPECT_EQ(effect.InsertEmitter(0, {" <a>\n ", {}, true}), 0u);
    ASSERT_EQ(effect.GetEmitterCount(), 3u);
    EXPECT_EQ(effect.GetEmitter(0).Name, "a");
    EXPECT_EQ(effect.GetEmitterLabel(1), "Emitter 2");
    EXPECT_EQ(effect.FindEmitter("b"), 2u);
    // A missing name returns the emitter count, here 3, rather than a valid index.
    EXPECT_EQ(effect.FindEmitter("c"), 3u);
    effect.MoveEmitter(2, 0);
    EXPECT_EQ(effect.GetEmitter(0).Name, "b");
    EXPECT_EQ(effect.GetEmitter(1).Name, "a");
    // The tab and the angle brackets are removed, so the name cannot open or close a block in the
    // file.
    effect.SetEmitterName(2, "c\t<#Emitter>");
    EXPECT_EQ(effect.GetEmitter(2).Name, "c#Emitter");
    EXPECT_TRUE(effect.RemoveEmitter(0));
    EXPECT_EQ(effect.GetEmitter(0).Name, "a");
    // After the removal the list is [a, c#Emitter]. Keeping index 1 leaves only c#Emitter.
    effect.KeepOnly(1);
    ASSERT_EQ(effect.GetEmitterCount(), 1u);
    EXPECT_EQ(effect.GetEmitter(0).Name, "c#Emitter");
    effect.SetPosition(KvCVec3D(1, 2, 3));
    EXPECT_EQ(effect.GetSystem(0).Position.y, 2.0f);
}

namespace {

class ParticuleEffectTexture : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Both managers write their reports into m_out rather than the console. The texture
        // manager is given the registry before its Init.
        m_registry.SetOutputStream(&m_out);
        m_registry.Init();
        m_manager.SetOutputStream(&m_out);
        m_manager.SetManagerId(&m_registry);
        m_manager.Init();
        m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(KvTest::Picture::Pattern(4, 4, 1)));
        m_folder.WriteTexture("smoke.tga", KvTest::MakeTga(KvTest::Picture::Pattern(2, 2, 2)));
    }
    KvTest::DataFolder m_folder;
    std::ostringstream m_out;
    KvManagerId m_registry;
    KvManagerTexture m_manager;
};

}  // namespace

TEST_F(ParticuleEffectTexture, LoadGivesEachTexturedEmitterItsOwnTexture)
{
    KvCSystemeParticule fire;
    fire.SetTextureName("fire.bmp");
    KvCSystemeParticule smoke;
    smoke.SetTextureName("smoke");
    KvCSystemeParticule points = PointEmitter(0, 1, 2, 3);
    // A points emitter names a texture here to show that Load still gives it none.
    points.SetTextureName("fire");
    m_folder.WriteText("Data/ParticuleSystem/camp.part", FormatParticuleSystem(fire) +
                                                             Block("smoke", Body(smoke)) +
                                                             Block("points", Body(points)));
    KvCEffect effect;
    effect.SetTextureManager(&m_manager);
    ASSERT_TRUE(effect.Load("../Data/ParticuleSystem/camp.part"));
    ASSERT_EQ(effect.GetEmitterCount(), 3u);
    // Texture ids are looked up without extensions, since "fire.bmp" and "smoke" both resolve to
    // the files written in SetUp.
    EXPECT_EQ(effect.GetSystem(0).TextureId, m_manager.GetTextureId(std::string("fire")));
    EXPECT_EQ(effect.GetSystem(1).TextureId, m_manager.GetTextureId(std::string("smoke")));
    EXPECT_GT(effect.GetSystem(0).TextureId, 0);
    EXPECT_GT(effect.GetSystem(1).TextureId, 0);
    EXPECT_NE(effect.GetSystem(0).TextureId, effect.GetSystem(1).TextureId);
    // Points take no texture, as the one-emitter reader has it.
    EXPECT_EQ(effect.GetSystem(2).TextureId, -1);
    // The emitter takes its name, "camp", from the file name.
    EXPECT_EQ(effect.GetSystem(2).GetName(), "camp");
}

namespace {

// A one-shot of points at x that emits for `duration` ticks, each living
// `life` ticks, its velocities drawn at random.
KvCSystemeParticule OneShot(float x, int duration, int life)
{
    KvCSystemeParticule system = PointEmitter(x, 255, 255, 255);
    system.SetMinLifeSpan(life);
    system.SetMaxLifeSpan(life);
    // A random x velocity makes the particles' positions depend on the generator's state, which
    // the seek test relies on.
    system.SetMinVelocityX(-0.2f);
    system.SetMaxVelocityX(0.2f);
    // The timing is read, changed and written back as a whole.
    KvEffectTiming timing = system.GetTiming();
    timing.Duration = duration;
    timing.Loop = 0;
    system.SetTiming(timing);
    return system;
}

std::vector<float> Places(const KvCEffect &effect)
{
    std::vector<float> places;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        for (const KvCParticule &particle : effect.GetSystem(i).GetParticles()) {
            places.push_back(particle.GetDrawnCentre().x);
            places.push_back(static_cast<float>(particle.GetLife()));
        }
        // The -1 marker separates emitters, so a particle that moved from one emitter to another
        // would change the sequence.
        places.push_back(-1.0f);  // where one emitter's particles end
    }
    return places;
}

}  // namespace

TEST(ParticuleEffect, FinishesWhenEveryEmitterHasFinished)
{
    KvCEffect effect;
    effect.GetSystem(0) = OneShot(-1.0f, 2, 5);
    effect.InsertEmitter(1, {"long", OneShot(1.0f, 2, 20), true});
    effect.Start();
    int finished = 0;
    // The loop stops at the first tick the effect reports as finished. If that never happens
    // within 40 ticks, finished stays 0 and the check below fails.
    for (int tick = 1; tick <= 40 && finished == 0; ++tick) {
        effect.Simulate();
        if (effect.IsFinished())
            finished = tick;
    }
    // The short one is over long before: the effect waits for the long one.
    EXPECT_TRUE(effect.GetSystem(0).IsFinished());
    // The long emitter emits for 2 ticks with a life of 20, so its last particles outlive tick 20.
    EXPECT_GT(finished, 20);
    effect.Restart();
    EXPECT_FALSE(effect.IsFinished());
}

TEST(ParticuleEffect, SeekingShowsWhatPlayingTheWholeEffectShows)
{
    // Two emitters without seeds of their own draw from one generator in
    // turn: a seek replays them together.
    KvCEffect start;
    start.GetSystem(0) = OneShot(-1.0f, 30, 25);
    start.InsertEmitter(1, {"right", OneShot(1.0f, 30, 25), true});
    KvCRandom random;
    KvCRandom::Seed(11);
    // Copying the unstarted effect gives each replay the same starting state.
    KvCEffect played = start;
    played.Start();
    for (int tick = 0; tick < 30; ++tick)
        played.Simulate();
    for (const int tick : {0, 1, 12, 29}) {
        KvCRandom::Seed(11);
        KvCEffect fresh = start;
        fresh.Start();
        for (int t = 0; t < tick; ++t)
            fresh.Simulate();
        KvCRandom::Seed(999);  // wherever the generator stands, the seek goes back
        // Seeking backwards from tick 30 must reproduce the fresh run exactly, even after the
        // generator was reseeded with 999.
        played.Seek(tick);
        EXPECT_EQ(Places(played), Places(fresh)) << "tick " << tick;
    }
    played.Pause();
    // A seek made while paused must leave every emitter paused.
    played.Seek(5);
    EXPECT_TRUE(played.GetSystem(0).IsPaused());
    EXPECT_TRUE(played.GetSystem(1).IsPaused());
}
