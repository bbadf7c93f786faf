// A textured square's look over its life, read back from rendered frames:
// flipbook frames in reading order without their neighbours, a fixed start
// frame, opacity and size curves and turned squares, each drawn both by the
// system's batches and by the particle's own Draw.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "glcapture.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvtextureoutline.h"
#include "particle_helpers.h"

using KvTest::TestSystem;

namespace {

constexpr int Sheet = 64;  // texels a side of the test sheet; 16 a cell

// The colour of cell (column, row from the picture's top) of the 4 x 4 sheet.
std::array<int, 3> CellColour(int cell)
{
    const int column = cell % 4;
    const int row = cell / 4;
    return {40 + 60 * column, 40 + 60 * row, 230 - 40 * ((column + row) % 2)};
}

class OverLifeDrawing : public KvTest::GlTest {
protected:
    void TearDown() override
    {
        for (unsigned int texture : m_textures) {
            KvTextureOutlines::Forget(texture);
            glDeleteTextures(1, &texture);
        }
        KvTest::GlTest::TearDown();
    }

    unsigned int Upload(const std::vector<unsigned char> &rgba, int width, int height, bool mipmaps)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (mipmaps) {
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(texture);
        return texture;
    }

    // The 4 x 4 sheet of 16 colours, rows given bottom first as GL takes them.
    unsigned int MakeSheet(bool mipmaps)
    {
        std::vector<unsigned char> rgba(Sheet * Sheet * 4);
        for (int y = 0; y < Sheet; ++y)
            for (int x = 0; x < Sheet; ++x) {
                const int rowFromTop = (Sheet - 1 - y) / 16;
                const std::array<int, 3> c = CellColour(rowFromTop * 4 + x / 16);
                unsigned char *t = &rgba[(y * Sheet + x) * 4];
                t[0] = static_cast<unsigned char>(c[0]);
                t[1] = static_cast<unsigned char>(c[1]);
                t[2] = static_cast<unsigned char>(c[2]);
                t[3] = 255;
            }
        return Upload(rgba, Sheet, Sheet, mipmaps);
    }

    unsigned int MakeWhite()
    {
        return Upload(std::vector<unsigned char>(8 * 8 * 4, 255), 8, 8, false);
    }

    std::vector<unsigned int> m_textures;
};

// A still square at the origin, born in the first tick: one particle, life
// `life`, half side `size`, white and opaque.
TestSystem StillSquare(int texture, int life, float size)
{
    KvCRandom::Seed(3);
    TestSystem s;
    s.SetParticuleType(3);
    s.TextureId = texture;
    s.SetEmissionRate(1);
    s.SetMaxParticule(1);
    s.SetMinLifeSpan(life);
    s.SetMaxLifeSpan(life);
    s.SetMinSize(size);
    s.SetMaxSize(size);
    for (auto set : {&KvCSystemeParticule::SetMinColorR, &KvCSystemeParticule::SetMaxColorR,
                     &KvCSystemeParticule::SetMinColorG, &KvCSystemeParticule::SetMaxColorG,
                     &KvCSystemeParticule::SetMinColorB, &KvCSystemeParticule::SetMaxColorB,
                     &KvCSystemeParticule::SetMinBlending, &KvCSystemeParticule::SetMaxBlending})
        (s.*set)(255);
    s.SetMinVelocityY(0.0f);
    s.SetMaxVelocityY(0.0f);
    return s;
}

// The two ways of drawing: the system's batched tick, and the particle's own Draw.
enum class Path { Batched, Literal };
const char *Name(Path path) { return path == Path::Batched ? "batched" : "literal"; }

// Draws the system's frame by one path, without ageing, and reads it back.
KvTest::Pixels DrawFrame(TestSystem &s, Path path)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (path == Path::Batched) {
        TestSystem copy = s;
        copy.Pause();
        copy.Draw();
    } else {
        for (std::size_t i = 0; i < s.Particles.size(); ++i) {
            KvCParticule p = s.Particles.Particle(i);
            p.Draw();
        }
    }
    return KvTest::ReadPixels();
}

// The distinct colours of the lit pixels.
std::set<std::array<int, 3>> LitColours(const KvTest::Pixels &pixels)
{
    std::set<std::array<int, 3>> colours;
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4) {
        const std::array<int, 3> c = {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]};
        if (c[0] + c[1] + c[2] > 0)
            colours.insert(c);
    }
    return colours;
}

int LitCount(const KvTest::Pixels &pixels)
{
    int lit = 0;
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
        lit += pixels.rgba[i] + pixels.rgba[i + 1] + pixels.rgba[i + 2] > 0;
    return lit;
}

// Lit pixels along the middle row.
int LitWidth(const KvTest::Pixels &pixels)
{
    int lit = 0;
    for (int x = 0; x < pixels.width; ++x) {
        const auto c = pixels.At(x, pixels.height / 2);
        lit += c[0] + c[1] + c[2] > 0;
    }
    return lit;
}

bool IsLit(const KvTest::Pixels &pixels, int x, int y)
{
    const auto c = pixels.At(x, y);
    return c[0] + c[1] + c[2] > 0;
}

}  // namespace

TEST_F(OverLifeDrawing, SheetStepsThroughItsCellsInReadingOrderWithoutNeighbours)
{
    // Large squares magnify the sheet; small ones read its mipmap levels.
    const struct {
        bool mipmaps;
        float size;
    } cases[] = {{false, 0.8f}, {true, 0.8f}, {true, 0.12f}};
    for (const auto &c : cases) {
        const int sheet = static_cast<int>(MakeSheet(c.mipmaps));
        for (Path path : {Path::Batched, Path::Literal}) {
            SCOPED_TRACE(testing::Message() << Name(path) << " mipmaps " << c.mipmaps << " size " << c.size);
            TestSystem s = StillSquare(sheet, 16, c.size);
            s.SetFlipColumns(4);
            s.SetFlipRows(4);
            s.Simulate();  // born, at age 0
            s.SetEmissionRate(0);
            for (int age = 0; age < 16; ++age) {
                const KvTest::Pixels frame = DrawFrame(s, path);
                const std::array<int, 3> want = CellColour(age);
                const auto colours = LitColours(frame);
                ASSERT_EQ(colours.size(), 1u) << "age " << age << ": more than one cell shows";
                const std::array<int, 3> got = *colours.begin();
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], want[k], 1) << "age " << age << " channel " << k;
                EXPECT_GT(LitCount(frame), c.size > 0.5f ? 2000 : 10) << "age " << age;
                s.Simulate();
            }
        }
    }
}

TEST_F(OverLifeDrawing, FixedStartFrameShowsThatCellAtBirth)
{
    const int sheet = static_cast<int>(MakeSheet(true));
    for (int mode : {0, 1, 2}) {
        for (Path path : {Path::Batched, Path::Literal}) {
            SCOPED_TRACE(testing::Message() << Name(path) << " mode " << mode);
            TestSystem s = StillSquare(sheet, 30, 0.6f);
            s.SetFlipColumns(4);
            s.SetFlipRows(4);
            s.SetFlipMode(mode);
            s.SetFlipTicksPerFrame(3);
            s.SetMinFlipStart(6);
            s.SetMaxFlipStart(6);
            s.Simulate();
            const auto colours = LitColours(DrawFrame(s, path));
            ASSERT_EQ(colours.size(), 1u);
            EXPECT_EQ(*colours.begin(), CellColour(6));
        }
    }
}

TEST_F(OverLifeDrawing, FadeInFadeOutCurveRisesThenFalls)
{
    const int white = static_cast<int>(MakeWhite());
    for (Path path : {Path::Batched, Path::Literal}) {
        SCOPED_TRACE(Name(path));
        TestSystem s = StillSquare(white, 20, 0.5f);
        KvCurve fade;
        ASSERT_TRUE(fade.Parse("0:0;0.5:255;1:0", KvCurveKind::Opacity));
        s.SetBlendingKeys(fade);
        s.Simulate();
        s.SetEmissionRate(0);
        std::vector<int> brightness;
        for (int age = 0; age < 20; ++age) {
            brightness.push_back(DrawFrame(s, path).At(32, 32)[0]);
            s.Simulate();
        }
        EXPECT_EQ(brightness[0], 0);
        EXPECT_NEAR(brightness[10], 255, 1);
        for (int age = 1; age <= 10; ++age)
            EXPECT_GT(brightness[age], brightness[age - 1]) << "age " << age;
        for (int age = 11; age < 20; ++age)
            EXPECT_LT(brightness[age], brightness[age - 1]) << "age " << age;
        // Linear between the keys: a quarter of the way up at age 2.5 of 10.
        EXPECT_NEAR(brightness[5], 128, 2);
    }
}

TEST_F(OverLifeDrawing, SizeCurveDoublesTheSquareAtMidLife)
{
    const int white = static_cast<int>(MakeWhite());
    for (Path path : {Path::Batched, Path::Literal}) {
        SCOPED_TRACE(Name(path));
        TestSystem s = StillSquare(white, 20, 0.25f);
        s.SetMinGrowth(0.0f);  // the growth line is replaced by the curve
        s.SetMaxGrowth(0.0f);
        KvCurve grow;
        ASSERT_TRUE(grow.Parse("0:100;0.5:200;1:200", KvCurveKind::Size));
        s.SetSizeKeys(grow);
        s.Simulate();
        s.SetEmissionRate(0);
        std::vector<int> widths;
        for (int age = 0; age < 20; ++age) {
            widths.push_back(LitWidth(DrawFrame(s, path)));
            s.Simulate();
        }
        EXPECT_EQ(widths[0], 16);   // half side 0.25 of the 64-pixel frame's 2 units
        EXPECT_EQ(widths[10], 32);  // doubled at mid-life
        EXPECT_EQ(widths[19], 32);  // the last value held
    }
}

TEST_F(OverLifeDrawing, TurnedSquareShowsItsCornersTurned)
{
    const int white = static_cast<int>(MakeWhite());
    for (Path path : {Path::Batched, Path::Literal}) {
        SCOPED_TRACE(Name(path));
        // Turned 45 degrees at birth by a fixed range, and a square that
        // starts straight and spins 45 degrees a tick.
        TestSystem turned = StillSquare(white, 10, 0.5f);
        turned.SetMinRotation(45.0f);
        turned.SetMaxRotation(45.0f);
        turned.Simulate();
        TestSystem spinning = StillSquare(white, 10, 0.5f);
        spinning.SetMinSpin(45.0f);
        spinning.SetMaxSpin(45.0f);
        spinning.Simulate();
        spinning.SetEmissionRate(0);

        const KvTest::Pixels straight = DrawFrame(spinning, path);
        spinning.Simulate();
        const KvTest::Pixels diamond = DrawFrame(turned, path);
        const KvTest::Pixels spun = DrawFrame(spinning, path);
        // The straight square covers 16..48 on both axes: its corner region
        // is lit and the points beyond its sides are not.
        EXPECT_TRUE(IsLit(straight, 18, 18));
        EXPECT_TRUE(IsLit(straight, 45, 45));
        EXPECT_FALSE(IsLit(straight, 53, 32));
        EXPECT_FALSE(IsLit(straight, 32, 53));
        for (const KvTest::Pixels *turnedFrame : {&diamond, &spun}) {
            // Turned by 45 degrees, its corners reach 0.707 along the axes
            // and its old corners are dark.
            EXPECT_FALSE(IsLit(*turnedFrame, 18, 18));
            EXPECT_FALSE(IsLit(*turnedFrame, 45, 45));
            EXPECT_TRUE(IsLit(*turnedFrame, 53, 32));
            EXPECT_TRUE(IsLit(*turnedFrame, 32, 53));
            EXPECT_TRUE(IsLit(*turnedFrame, 11, 32));
            EXPECT_TRUE(IsLit(*turnedFrame, 32, 11));
            // The same area, near enough: it is the same square.
            EXPECT_NEAR(LitCount(*turnedFrame), LitCount(straight), LitCount(straight) / 20);
        }
    }
}

TEST_F(OverLifeDrawing, OutlinedCellsDrawWhatTheWholeSquaresDraw)
{
    // A sheet of small spots, each cell's somewhere else, measured as an
    // uploader measures it: additive batches draw each frame as its cell's
    // outline, turned with the square, and must give the squares' picture.
    std::vector<unsigned char> rgba(Sheet * Sheet * 4, 0);
    for (int cell = 0; cell < 16; ++cell) {
        const int x0 = (cell % 4) * 16 + 2 + cell % 3 * 3;
        const int y0 = (3 - cell / 4) * 16 + 2 + cell % 4 * 2;
        for (int y = y0; y < y0 + 5; ++y)
            for (int x = x0; x < x0 + 5; ++x) {
                unsigned char *t = &rgba[(y * Sheet + x) * 4];
                const std::array<int, 3> c = CellColour(cell);
                t[0] = static_cast<unsigned char>(c[0]);
                t[1] = static_cast<unsigned char>(c[1]);
                t[2] = static_cast<unsigned char>(c[2]);
                t[3] = 255;
            }
    }
    const unsigned int spots = Upload(rgba, Sheet, Sheet, true);
    KvTextureOutlines::Measure(spots);
    const auto cells = KvTextureOutlines::CellsFromPixels(rgba.data(), Sheet, Sheet, 4, 4);
    ASSERT_EQ(cells.size(), 16u);
    for (const KvTextureOutline &o : cells)
        EXPECT_TRUE(o.Pays());

    // Without a flipbook: one spot in the middle, drawn as its octagon.
    std::vector<unsigned char> middle(Sheet * Sheet * 4, 0);
    for (int y = 28; y < 36; ++y)
        for (int x = 26; x < 34; ++x)
            for (int k = 0; k < 4; ++k)
                middle[(y * Sheet + x) * 4 + k] = static_cast<unsigned char>(k == 1 ? 120 : 255);
    const unsigned int spot = Upload(middle, Sheet, Sheet, false);
    ASSERT_TRUE(KvTextureOutlines::Measure(spot).Pays());

    // With the flipbook each frame is its cell's outline; without it the
    // texture's outline; both turned with their squares.
    for (bool flipbook : {true, false}) {
        SCOPED_TRACE(flipbook ? "flipbook" : "whole texture");
        KvCRandom::Seed(8);
        TestSystem s = StillSquare(static_cast<int>(flipbook ? spots : spot), 40, 0.7f);
        s.SetMaxParticule(30);
        s.SetEmissionRate(2);
        s.SetMinLifeSpan(10);
        s.SetMinSize(0.2f);
        s.SetTypeEmmeteur(7);
        s.SetRayon(0.5f);
        if (flipbook) {
            s.SetFlipColumns(4);
            s.SetFlipRows(4);
            s.SetMaxFlipStart(15);
        }
        s.SetMinRotation(-180.0f);
        s.SetMaxRotation(180.0f);
        s.SetMinSpin(-9.0f);
        s.SetMaxSpin(9.0f);
        for (int i = 0; i < 25; ++i)
            s.Simulate();
        ASSERT_GT(s.GetParticleCount(), 20u);
        const KvTest::Pixels batched = DrawFrame(s, Path::Batched);
        const KvTest::Pixels literal = DrawFrame(s, Path::Literal);
        EXPECT_GT(LitCount(batched), 50);
        int differing = 0;
        for (std::size_t i = 0; i < batched.rgba.size(); ++i)
            differing += batched.rgba[i] != literal.rgba[i];
        EXPECT_EQ(differing, 0);
    }
}
