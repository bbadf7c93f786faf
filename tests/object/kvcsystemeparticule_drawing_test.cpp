// The particle system's tick in the headless context: what a tick draws and
// when, the rotation, the GL state it leaves, and its batched drawing against
// the particle-by-particle drawing it replaces (same picture, same state).
#include <GL/gl.h>
#include <GL/glu.h>

#include <limits>
#include <stdexcept>

#include "capture.h"
#include "cglview.h"
#include "glcapture.h"
#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticlerenderer.h"
#include "object/kvtextureoutline.h"
#include "particle_helpers.h"

using KvTest::FeedbackPrimitive;
using KvTest::TestSystem;

namespace {

class KvCSystemeParticuleDrawing : public KvTest::GlTest {
protected:
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (unsigned int texture : m_textures)
            glDeleteTextures(1, &texture);
        KvTest::GlTest::TearDown();
    }

    // The preview scene's frame: its state, projection and camera.
    void BeginEditorFrame()
    {
        CGlView::SetupGlState();
        m_view.ResizeScene(Size, Size);
        m_view.BeginFrame();
    }

    // A soft round spot with linear filtering, like the editor's twirl.
    unsigned int MakeSpotTexture()
    {
        unsigned char pixels[16 * 16 * 3];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
                for (int c = 0; c < 3; ++c)
                    pixels[(y * 16 + x) * 3 + c] =
                        static_cast<unsigned char>(d < 225 ? 255 - d + c * 7 % 13 : 0);
            }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(texture);
        return texture;
    }

    CGlView m_view;
    std::vector<unsigned int> m_textures;
};

// The drawing half of the tick as first written: the system's rotation and
// its Position taken away once (birth points hold it and drawing doubles
// them), then every particle's own Draw in turn, each pushing and popping
// its own state.
void DrawParticleByParticle(TestSystem &system)
{
    glPushMatrix();
    glRotatef(system.AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(system.AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(system.AngleZ, 0.0f, 0.0f, 1.0f);
    if (system.Position.x != 0.0f || system.Position.y != 0.0f || system.Position.z != 0.0f)
        glTranslatef(-system.Position.x, -system.Position.y, -system.Position.z);
    for (std::size_t i = 0; i < system.Particles.size(); ++i) {
        KvCParticule p = system.Particles.Particle(i);
        p.Draw();
    }
    glPopMatrix();
}

// A lively seeded effect that stays in view of the editor's camera.
TestSystem MakeEffect(unsigned int seed, int type, int texture, int ticks)
{
    // Streaks are as long as their size times their speed: give them length.
    const float sizes = type == 2 ? 40.0f : 1.0f;
    KvCRandom::Seed(seed);
    TestSystem s;
    ApplyEditorStartValues(s);
    s.SetParticuleType(type);
    s.TextureId = texture;
    s.SetTypeEmmeteur(7);
    s.SetRayon(2.0f);
    s.SetMinLifeSpan(1);
    s.SetMaxLifeSpan(60);
    s.SetMaxParticule(400);
    s.SetEmissionRate(12);
    s.SetMinVelocityX(-0.06f);
    s.SetMaxVelocityX(0.06f);
    s.SetMinVelocityY(0.0f);
    s.SetMaxVelocityY(0.08f);
    s.SetMinVelocityZ(-0.06f);
    s.SetMaxVelocityZ(0.06f);
    s.SetMinGravityY(0.0f);
    s.SetMaxGravityY(1.0f);
    s.SetMinSize(0.05f * sizes);
    s.SetMaxSize(0.6f * sizes);
    // A growth range one random draw covers: the particles stay those these
    // comparisons were made with in number and order (a wider range takes
    // two draws and gives other particles).
    s.SetMinGrowth(20.0f);
    s.SetMaxGrowth(50.0f);
    s.SetMinBlending(30);
    s.SetAngles(10.0f, 20.0f, 5.0f);
    for (int i = 0; i < ticks; ++i)
        s.Simulate();
    return s;
}

struct Comparison {
    int differing = 0;  // pixels with any channel apart
    int largest = 0;    // largest channel difference
    int lit = 0;        // pixels the effect changed from the background
};

Comparison Compare(const KvTest::Pixels &a, const KvTest::Pixels &b)
{
    Comparison c;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
        c.differing += d > 0;
        c.largest = std::max(c.largest, d);
        c.lit += a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2] > 0;
    }
    return c;
}

}  // namespace

TEST_F(KvCSystemeParticuleDrawing, NewParticlesAreFirstDrawnInTheNextTick)
{
    KvCRandom::Seed(1);
    KvCSystemeParticule s;
    s.SetParticuleType(1);
    const auto first = KvTest::CaptureFeedback([&] { s.Draw(); });
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(s.GetParticles().size(), 10u);
    const auto second = KvTest::CaptureFeedback([&] { s.Draw(); });
    EXPECT_EQ(KvTest::CountKind(second, FeedbackPrimitive::Point), 10u);
    EXPECT_EQ(s.GetParticles().size(), 20u);
}

TEST_F(KvCSystemeParticuleDrawing, EachParticleIsDrawnAtItsAgeBeforeItIsAged)
{
    TestSystem s;
    s.SetEmissionRate(0);
    // Streaks whose first end moves with the age; one of them dies this tick.
    for (int life : {1, 3}) {
        KvCParticule p =
            KvTest::MakeParticle(2, life + 1, KvCVec3D(0, 0, 0), KvCVec3D(0.1f, 0, 0));
        p.DecreaseLife();  // age 1, `life` ticks left
        s.Particles.Append(p);
    }
    const auto primitives = KvTest::CaptureFeedback([&] { s.Draw(); });
    ASSERT_EQ(primitives.size(), 2u);
    for (const FeedbackPrimitive &line : primitives)
        EXPECT_FLOAT_EQ(line.vertices[0].x, (0.2f + 1.0f) * 32.0f);  // 2 x P0, P0 = 0.1
    ASSERT_EQ(s.GetParticles().size(), 1u);
    EXPECT_EQ(s.GetParticles()[0].GetAge(), 2);
}

TEST_F(KvCSystemeParticuleDrawing, RotatesAboutXThenYThenZ)
{
    const struct {
        float x, y, z;
        float windowX, windowY;
    } cases[] = {
        {0, 0, 0, 48, 32},    {0, 0, 90, 32, 48},  {90, 90, 0, 32, 48},
        {0, 90, 0, 32, 32},   {0, 180, 0, 16, 32},
    };
    for (const auto &c : cases) {
        TestSystem s;
        s.SetEmissionRate(0);
        s.Particles.Append(KvTest::MakeParticle(1, 5, KvCVec3D(0.25f, 0, 0)));
        s.AngleX = c.x;
        s.AngleY = c.y;
        s.AngleZ = c.z;
        const auto primitives = KvTest::CaptureFeedback([&] { s.Draw(); });
        ASSERT_EQ(primitives.size(), 1u);
        EXPECT_NEAR(primitives[0].vertices[0].x, c.windowX, 1e-3) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(primitives[0].vertices[0].y, c.windowY, 1e-3) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(KvCSystemeParticuleDrawing, TickLeavesTheGlStateAsItFoundIt)
{
    const int texture = static_cast<int>(MakeSpotTexture());
    for (int type : {2, 3}) {
        BeginEditorFrame();
        TestSystem s = MakeEffect(5, type, texture, 40);
        ASSERT_GT(s.GetParticles().size(), 100u);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        glTexCoord2f(0.7f, 0.8f);
        glLineWidth(3.0f);
        const KvTest::GlState before = KvTest::CaptureGlState();
        s.Draw();
        const KvTest::GlState after = KvTest::CaptureGlState();
        EXPECT_EQ(after, before) << "kind " << type << "\n" << after.Diff(before);
        glLineWidth(1.0f);
    }
}

TEST_F(KvCSystemeParticuleDrawing, PointsLeaveTheLastPointsColourAndNothingElse)
{
    TestSystem s;
    s.SetEmissionRate(0);
    for (int r : {10, 20, 30}) {
        KvCParticule p = KvTest::MakeParticle(1, 5);
        p.SetColorR(r);
        p.SetColorG(0);
        p.SetColorB(0);
        s.Particles.Append(p);
    }
    const KvTest::GlState before = KvTest::CaptureGlState();
    s.Draw();
    KvTest::GlState after = KvTest::CaptureGlState();
    EXPECT_FLOAT_EQ(after.colour[0], 30 / 255.0f);
    after.colour = before.colour;
    EXPECT_EQ(after, before) << after.Diff(before);
}

TEST_F(KvCSystemeParticuleDrawing, BatchedDrawingGivesTheSamePictureAsParticleByParticle)
{
    const int spot = static_cast<int>(MakeSpotTexture());
    const int quadrants = static_cast<int>(KvTest::MakeQuadrantTexture());
    m_textures.push_back(static_cast<unsigned int>(quadrants));

    TestSystem billboards = MakeEffect(11, 3, spot, 70);
    TestSystem streaks = MakeEffect(12, 2, -1, 70);
    // Colour and transparency running to other values over the life.
    KvCRandom::Seed(14);
    TestSystem fading = MakeEffect(14, 3, spot, 0);
    fading.SetMinEndColorR(0);
    fading.SetMaxEndColorR(40);
    fading.SetMinEndColorB(200);
    fading.SetMaxEndBlending(0);
    for (int i = 0; i < 70; ++i)
        fading.Simulate();
    // A mixed run: kinds and textures change along the array, and some
    // particles in it have nothing left to draw.
    TestSystem mixed = MakeEffect(13, 3, spot, 25);
    mixed.TextureId = quadrants;
    for (int i = 0; i < 10; ++i)
        mixed.Simulate();
    mixed.SetParticuleType(2);
    for (int i = 0; i < 10; ++i)
        mixed.Simulate();
    mixed.SetParticuleType(1);
    for (int i = 0; i < 5; ++i)
        mixed.Simulate();
    mixed.SetParticuleType(3);
    for (int i = 0; i < 10; ++i)
        mixed.Simulate();
    for (std::size_t i = 0; i < mixed.Particles.size(); i += 7)
        mixed.Particles.Life[i] = 0;

    // A mixed run placed by a game: the whole drawing moves by Position once.
    TestSystem placed = mixed;
    placed.Position = KvCVec3D(0.6f, -0.4f, 0.3f);

    // Squares that turn and spin, step through a 2 x 2 flipbook from random
    // first frames and follow size, colour and opacity curves.
    TestSystem overLife = MakeEffect(15, 3, spot, 0);
    overLife.SetFlipColumns(2);
    overLife.SetFlipRows(2);
    overLife.SetFlipFrames(3);
    overLife.SetMaxFlipStart(2);
    overLife.SetMinRotation(-90.0f);
    overLife.SetMaxRotation(90.0f);
    overLife.SetMinSpin(-4.0f);
    overLife.SetMaxSpin(6.0f);
    KvCurve size;
    KvCurve colour;
    KvCurve opacity;
    ASSERT_TRUE(size.Parse("0:50;0.3:180;1:20", KvCurveKind::Size));
    ASSERT_TRUE(colour.Parse("0:255,255,255;0.5:255,120,0;1:80,0,0", KvCurveKind::Colour));
    ASSERT_TRUE(opacity.Parse("0:0;0.2:255;1:0", KvCurveKind::Opacity));
    overLife.SetSizeKeys(size);
    overLife.SetColorKeys(colour);
    overLife.SetBlendingKeys(opacity);
    for (int i = 0; i < 70; ++i)
        overLife.Simulate();

    const struct {
        const char *name;
        TestSystem *system;
        bool hasPoints;  // points leave their colour current
        bool turned = false;
    } effects[] = {{"billboards", &billboards, false},
                   {"streaks", &streaks, false},
                   {"fading", &fading, false},
                   {"mixed", &mixed, true},
                   {"placed", &placed, true},
                   {"over life", &overLife, false, true}};
    for (const auto &effect : effects) {
        ASSERT_GT(effect.system->GetParticles().size(), 150u) << effect.name;
        TestSystem batched = *effect.system;
        TestSystem literal = *effect.system;

        BeginEditorFrame();
        const KvTest::GlState before = KvTest::CaptureGlState();
        batched.Draw();
        const KvTest::GlState afterBatched = KvTest::CaptureGlState();
        const KvTest::Pixels batchedPixels = KvTest::ReadPixels();

        BeginEditorFrame();
        DrawParticleByParticle(literal);
        const KvTest::GlState afterLiteral = KvTest::CaptureGlState();
        const KvTest::Pixels literalPixels = KvTest::ReadPixels();

        EXPECT_EQ(afterBatched, afterLiteral) << effect.name << "\n" << afterBatched.Diff(afterLiteral);
        const Comparison c = Compare(batchedPixels, literalPixels);
        EXPECT_GT(c.lit, 200) << effect.name << ": the effect should fill part of the frame";
        // The batch places each vertex by adding the trajectory point itself
        // rather than through a translated matrix. The coordinates may differ
        // in their last bits, far below the rasteriser's sub-pixel grid: the
        // pictures come out identical.
        // Turned squares have slanted edges, which can pass through a pixel's
        // centre; there those last bits may decide the pixel: a handful of
        // edge pixels, never more.
        if (effect.turned)
            EXPECT_LE(c.differing, c.lit / 500) << effect.name << " (largest difference " << c.largest << ")";
        else
            EXPECT_EQ(c.differing, 0) << effect.name << " (largest difference " << c.largest << ")";
        if (!effect.hasPoints) {
            EXPECT_EQ(afterBatched, before) << effect.name << "\n" << afterBatched.Diff(before);
        }
    }
}

TEST_F(KvCSystemeParticuleDrawing, BatchedDrawingEmitsTheSamePrimitivesInTheSameOrder)
{
    const int spot = static_cast<int>(MakeSpotTexture());
    for (int type : {2, 3}) {
        TestSystem effect = MakeEffect(21, type, spot, 50);
        TestSystem batched = effect;
        TestSystem literal = effect;
        BeginEditorFrame();
        const auto a = KvTest::CaptureFeedback([&] { batched.Draw(); });
        const auto b = KvTest::CaptureFeedback([&] { DrawParticleByParticle(literal); });
        ASSERT_EQ(a.size(), b.size()) << "kind " << type;
        ASSERT_GT(a.size(), 100u);
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].kind == FeedbackPrimitive::Polygon, b[i].kind == FeedbackPrimitive::Polygon);
            ASSERT_EQ(a[i].vertices.size(), b[i].vertices.size());
            for (size_t k = 0; k < a[i].vertices.size(); ++k) {
                const KvTest::FeedbackVertex &u = a[i].vertices[k];
                const KvTest::FeedbackVertex &v = b[i].vertices[k];
                ASSERT_NEAR(u.x, v.x, 1e-3) << "primitive " << i;
                ASSERT_NEAR(u.y, v.y, 1e-3) << "primitive " << i;
                ASSERT_NEAR(u.z, v.z, 1e-5) << "primitive " << i;
                // A byte colour may become a float by another rounding path.
                ASSERT_NEAR(u.r, v.r, 1e-6);
                ASSERT_NEAR(u.g, v.g, 1e-6);
                ASSERT_NEAR(u.b, v.b, 1e-6);
                ASSERT_NEAR(u.a, v.a, 1e-6);
            }
        }
    }
}

TEST_F(KvCSystemeParticuleDrawing, DeadWaitingInTheArrayAreNeverDrawn)
{
    // Between two compactions the array still holds the particles that died;
    // a tick must draw exactly what the same system with its dead dropped
    // draws, primitive for primitive and pixel for pixel.
    const int spot = static_cast<int>(MakeSpotTexture());
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        TestSystem waiting = MakeEffect(41, type, spot, 70);
        for (int i = 0; i < 40 && waiting.Particles.size() == waiting.GetParticleCount(); ++i)
            waiting.Simulate();
        ASSERT_GT(waiting.Particles.size(), waiting.GetParticleCount())
            << "the effect should hold dead particles waiting to be dropped";
        const std::size_t alive = waiting.GetParticleCount();

        // A copy keeps its dead waiting too, and counts only the living.
        TestSystem compacted = waiting;
        EXPECT_EQ(compacted.Particles.size(), waiting.Particles.size());
        EXPECT_EQ(compacted.GetParticleCount(), alive);
        ASSERT_EQ(compacted.GetParticles().size(), alive);
        for (const KvCParticule &p : compacted.GetParticles())
            ASSERT_TRUE(p.GetLife() > 0 || p.GetAge() == 0);
        // Dropping the copy's dead leaves the original's where they were.
        EXPECT_GT(waiting.Particles.size(), alive);

        std::size_t drawable = 0;
        for (const KvCParticule &p : compacted.GetParticles())
            drawable += p.IsDrawable();
        ASSERT_GT(drawable, 100u);

        TestSystem waitingCopy = waiting;
        TestSystem compactedCopy = compacted;
        BeginEditorFrame();
        KvCRandom::Seed(7);
        const auto a = KvTest::CaptureFeedback([&] { waitingCopy.Draw(); });
        KvCRandom::Seed(7);
        const auto b = KvTest::CaptureFeedback([&] { compactedCopy.Draw(); });
        // (Clipping leaves out what falls outside the frame, alike for both.)
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 50u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].kind, b[i].kind) << "primitive " << i;
            ASSERT_EQ(a[i].vertices.size(), b[i].vertices.size()) << "primitive " << i;
            for (std::size_t k = 0; k < a[i].vertices.size(); ++k) {
                const KvTest::FeedbackVertex &u = a[i].vertices[k];
                const KvTest::FeedbackVertex &v = b[i].vertices[k];
                ASSERT_EQ(u.x, v.x) << "primitive " << i;
                ASSERT_EQ(u.y, v.y) << "primitive " << i;
                ASSERT_EQ(u.z, v.z) << "primitive " << i;
                ASSERT_EQ(u.r, v.r) << "primitive " << i;
                ASSERT_EQ(u.a, v.a) << "primitive " << i;
            }
        }
        // The tick that drew them went on alike: same particles alive.
        ASSERT_EQ(waitingCopy.GetParticleCount(), compactedCopy.GetParticleCount());

        BeginEditorFrame();
        KvCRandom::Seed(7);
        waiting.Draw();
        const KvTest::Pixels waitingPixels = KvTest::ReadPixels();
        BeginEditorFrame();
        KvCRandom::Seed(7);
        compacted.Draw();
        const KvTest::Pixels compactedPixels = KvTest::ReadPixels();
        const Comparison c = Compare(waitingPixels, compactedPixels);
        EXPECT_GT(c.lit, 50);
        EXPECT_EQ(c.differing, 0) << "largest difference " << c.largest;
    }
}

TEST_F(KvCSystemeParticuleDrawing, DrawSimulatesExactlyAsSimulate)
{
    const int spot = static_cast<int>(MakeSpotTexture());
    TestSystem effect = MakeEffect(31, 3, spot, 30);
    TestSystem drawn = effect;
    TestSystem simulated = effect;
    KvCRandom::Seed(99);
    BeginEditorFrame();
    for (int i = 0; i < 20; ++i)
        drawn.Draw();
    KvCRandom::Seed(99);
    for (int i = 0; i < 20; ++i)
        simulated.Simulate();
    ASSERT_EQ(drawn.GetParticles().size(), simulated.GetParticles().size());
    for (size_t i = 0; i < drawn.GetParticles().size(); ++i) {
        EXPECT_EQ(drawn.GetParticles()[i].GetLife(), simulated.GetParticles()[i].GetLife());
        EXPECT_EQ(drawn.GetParticles()[i].ParticlePosition,
                  simulated.GetParticles()[i].ParticlePosition);
    }
}

TEST_F(KvCSystemeParticuleDrawing, PausedParticlesStayVisibleAndPointsKeepMoving)
{
    TestSystem s;
    s.Particles.Append(KvTest::MakeParticle(1, 5, KvCVec3D(0, 0, 0), KvCVec3D(0.1f, 0, 0)));
    s.Particles.Append(KvTest::MakeParticle(3, 5));
    s.Pause();
    for (int i = 0; i < 3; ++i) {
        const auto primitives = KvTest::CaptureFeedback([&] { s.Draw(); });
        EXPECT_EQ(KvTest::CountKind(primitives, FeedbackPrimitive::Point), 1u);
        EXPECT_GE(KvTest::CountKind(primitives, FeedbackPrimitive::Polygon), 1u);
    }
    ASSERT_EQ(s.GetParticles().size(), 2u);
    EXPECT_EQ(s.GetParticles()[0].GetLife(), 5);
    EXPECT_NEAR(s.GetParticles()[0].ParticlePosition.x, 0.3f, 1e-6f);
}

TEST_F(KvCSystemeParticuleDrawing, BillboardWithoutTrajectoryThrowsFromTheTickAndLeavesTheStacks)
{
    // A system works a billboard's path out from its birth values, so it
    // cannot hold one whose path says otherwise: such a particle is refused
    // when it comes in, and the tick draws what the system holds, leaving
    // the stacks as they were. On its own the particle still throws from its
    // Draw with the stacks untouched.
    TestSystem s;
    s.SetEmissionRate(0);
    s.Particles.Append(KvTest::MakeParticle(3, 5));
    KvCParticule broken;
    broken.SetParticuleType(3);
    broken.SetLife(5);
    EXPECT_THROW(s.Particles.Append(broken), std::invalid_argument);
    EXPECT_EQ(s.GetParticleCount(), 1u);
    const KvTest::GlState before = KvTest::CaptureGlState();
    {
        KvTest::CoutCapture capture;
        EXPECT_THROW(broken.Draw(), std::out_of_range);
        EXPECT_NE(capture.Text().find("* Module : void KvCParticule::Draw()"), std::string::npos)
            << capture.Text();
    }
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
    s.Draw();
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
}

TEST_F(KvCSystemeParticuleDrawing, BlendModesMeetWhatIsBehindAsTheySay)
{
    // Two billboards over the centre of the frame, red far behind and green
    // near, in both orders of the array. Additive sums them whatever the
    // order; alpha blending puts the near one over the far one; premultiplied
    // alpha does too, with the colour scaled by the particle's alpha.
    GLuint white = 0;
    const unsigned char texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_textures.push_back(white);
    auto billboard = [white](float z, int r, int g, int a) {
        // Drawn at the trajectory point plus the birth point: twice z.
        KvCParticule p = KvTest::MakeParticle(3, 5, KvCVec3D(0, 0, z / 2));
        p.SetTextureId(static_cast<int>(white));
        p.SetColorR(r);
        p.SetColorG(g);
        p.SetColorB(0);
        p.SetColorA(a);
        return p;
    };
    const struct {
        int blend;
        int alpha;
        unsigned char r, g;
    } cases[] = {
        {0, 255, 255, 255},
        {1, 255, 0, 255},
        {1, 128, 64, 128},   // green at half over red at half over black
        {2, 128, 64, 128},
        {7, 255, 255, 255},  // an unknown mode is additive
    };
    for (const auto &c : cases) {
        for (bool farFirst : {true, false}) {
            TestSystem s;
            s.SetEmissionRate(0);
            s.SetBlend(c.blend);
            const KvCParticule far = billboard(-0.5f, 255, 0, c.alpha);
            const KvCParticule near = billboard(0.5f, 0, 255, c.alpha);
            s.Particles.Append(farFirst ? far : near);
            s.Particles.Append(farFirst ? near : far);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // With the depth test on, as in the preview: a sprite drawn
            // first must not hide the ones behind it.
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            const KvTest::GlState before = KvTest::CaptureGlState();
            s.Draw();
            const KvTest::GlState after = KvTest::CaptureGlState();
            EXPECT_EQ(after, before) << after.Diff(before);
            const KvTest::Pixels pixels = KvTest::ReadPixels();
            const std::size_t centre = (32u * 64u + 32u) * 4u;
            EXPECT_NEAR(pixels.rgba[centre], c.r, 2) << "blend " << c.blend << " far first " << farFirst;
            EXPECT_NEAR(pixels.rgba[centre + 1], c.g, 2) << "blend " << c.blend << " far first " << farFirst;
            GLfloat depth = 0;
            glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            EXPECT_EQ(depth, 1.0f) << "sprites write no depth";
            glDisable(GL_DEPTH_TEST);
        }
    }
}

TEST_F(KvCSystemeParticuleDrawing, AlphaBlendedParticlesWriteNoDepthAndAreDrawnFarthestFirst)
{
    const int spot = static_cast<int>(MakeSpotTexture());
    for (int type : {2, 3}) {
        TestSystem s = MakeEffect(41, type, spot, 40);
        s.SetBlend(KvCSystemeParticule::BlendAlpha);
        BeginEditorFrame();
        glDepthMask(GL_TRUE);
        const KvTest::GlState before = KvTest::CaptureGlState();
        const auto primitives = KvTest::CaptureFeedback([&] { s.Draw(); });
        const KvTest::GlState after = KvTest::CaptureGlState();
        EXPECT_EQ(after, before) << after.Diff(before);
        ASSERT_GT(primitives.size(), 100u) << "kind " << type;
        // Window depth grows away from the eye: each billboard is no nearer
        // than the next one. (A billboard faces the eye, so all its corners
        // share one depth; a streak's ends do not, so only its state is
        // checked here.)
        if (type == 2)
            continue;
        auto depth = [](const FeedbackPrimitive &p) {
            double sum = 0;
            for (const KvTest::FeedbackVertex &v : p.vertices)
                sum += v.z;
            return sum / static_cast<double>(p.vertices.size());
        };
        for (std::size_t i = 1; i < primitives.size(); ++i)
            ASSERT_GE(depth(primitives[i - 1]) + 1e-6, depth(primitives[i])) << "kind " << type << " at " << i;
    }
}

TEST_F(KvCSystemeParticuleDrawing, WhatIsNearerStillHidesSprites)
{
    // A grey square nearer than a sprite hides it where they overlap; the
    // depth test stays on for the blended kinds. (Under the fixture's
    // identity projection the window depth is (z + 1) / 2: the square at
    // z = -0.9 lies in front of the streak at z = -0.5.)
    TestSystem s;
    s.SetEmissionRate(0);
    KvCParticule p = KvTest::MakeParticle(2, 5, KvCVec3D(-0.4f, 0, -0.25f), KvCVec3D(0.4f, 0, 0));
    p.SetSize(2.0f);
    s.Particles.Append(p);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glColor3ub(50, 50, 50);
    glBegin(GL_QUADS);
    glVertex3f(-0.1f, -0.5f, -0.9f);
    glVertex3f(1.0f, -0.5f, -0.9f);
    glVertex3f(1.0f, 0.5f, -0.9f);
    glVertex3f(-0.1f, 0.5f, -0.9f);
    glEnd();
    s.Draw();
    glDisable(GL_DEPTH_TEST);
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    // The streak runs from x = -0.8 to 0 at y = 0 (window 6 to 32, row 32).
    auto red = [&pixels](int x) { return pixels.rgba[(32u * 64u + static_cast<unsigned>(x)) * 4u]; };
    EXPECT_GT(red(16), 200);
    EXPECT_EQ(red(31), 50);
}

TEST(KvTextureOutline, CoversTheTexelsThatShowAndWhatFilteringReaches)
{
    // 8 x 8, one showing texel at (3, 4): the octagon spans texels 2 to 5
    // across and 3 to 6 up, its diagonal edges cutting the corners.
    std::vector<unsigned char> pixels(8 * 8 * 4, 0);
    auto set = [&pixels](int x, int y, unsigned char r, unsigned char a) {
        unsigned char *t = &pixels[static_cast<std::size_t>(y * 8 + x) * 4];
        t[0] = r;
        t[3] = a;
    };
    set(3, 4, 9, 255);
    KvTextureOutline outline = KvTextureOutlines::FromPixels(pixels.data(), 8, 8, false);
    ASSERT_GE(outline.Count, 3u);
    float lowU = 1;
    float highU = 0;
    float lowV = 1;
    float highV = 0;
    for (std::size_t c = 0; c < outline.Count; ++c) {
        lowU = std::min(lowU, outline.Uv[c][0]);
        highU = std::max(highU, outline.Uv[c][0]);
        lowV = std::min(lowV, outline.Uv[c][1]);
        highV = std::max(highV, outline.Uv[c][1]);
    }
    EXPECT_FLOAT_EQ(lowU, 2 / 8.0f);
    EXPECT_FLOAT_EQ(highU, 5 / 8.0f);
    EXPECT_FLOAT_EQ(lowV, 3 / 8.0f);
    EXPECT_FLOAT_EQ(highV, 6 / 8.0f);
    // Black texels, and texels of alpha 0, show nothing.
    set(3, 4, 0, 255);
    set(6, 6, 200, 0);
    EXPECT_EQ(KvTextureOutlines::FromPixels(pixels.data(), 8, 8, true).Count, 0u);
    // A texel on the edge of a repeating texture reaches across to the other side.
    set(0, 4, 50, 255);
    outline = KvTextureOutlines::FromPixels(pixels.data(), 8, 8, true);
    highU = 0;
    for (std::size_t c = 0; c < outline.Count; ++c)
        highU = std::max(highU, outline.Uv[c][0]);
    EXPECT_FLOAT_EQ(highU, 1.0f);
    outline = KvTextureOutlines::FromPixels(pixels.data(), 8, 8, false);
    highU = 0;
    for (std::size_t c = 0; c < outline.Count; ++c)
        highU = std::max(highU, outline.Uv[c][0]);
    EXPECT_FLOAT_EQ(highU, 2 / 8.0f);
}

TEST_F(KvCSystemeParticuleDrawing, OutlinedSpritesGiveTheSquaresPicture)
{
    // A small soft spark off the middle of a black texture, drawn as its
    // outline and as whole squares: the same pixels. A texture whose outline
    // is most of its square is drawn as squares.
    GLuint spark = 0;
    {
        std::vector<unsigned char> pixels(32 * 32 * 4, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = (x - 12) * (x - 12) + (y - 18) * (y - 18);
                unsigned char *t = &pixels[static_cast<std::size_t>(y * 32 + x) * 4];
                t[0] = static_cast<unsigned char>(d < 36 ? 250 - 6 * d : 0);
                t[1] = static_cast<unsigned char>(d < 25 ? 200 - 7 * d : 0);
                t[3] = 255;
            }
        glGenTextures(1, &spark);
        glBindTexture(GL_TEXTURE_2D, spark);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(spark);
    }
    const int spot = static_cast<int>(MakeSpotTexture());
    EXPECT_FALSE(KvTextureOutlines::Measure(static_cast<GLuint>(spot)).Pays());
    const KvTextureOutline outline = KvTextureOutlines::Measure(spark);
    ASSERT_EQ(outline.Count, 8u);
    EXPECT_TRUE(outline.Pays());
    EXPECT_NEAR(outline.Area, 0.16, 0.05);
    for (int texture : {static_cast<int>(spark), spot}) {
        TestSystem effect = MakeEffect(51, 3, texture, 60);
        TestSystem outlined = effect;
        TestSystem square = effect;
        BeginEditorFrame();
        const KvTest::GlState before = KvTest::CaptureGlState();
        const auto primitives = KvTest::CaptureFeedback([&] { outlined.Draw(); });
        BeginEditorFrame();
        outlined = effect;
        outlined.Draw();
        const KvTest::GlState after = KvTest::CaptureGlState();
        const KvTest::Pixels outlinedPixels = KvTest::ReadPixels();
        KvTextureOutlines::Forget(static_cast<GLuint>(texture));
        BeginEditorFrame();
        square.Draw();
        const KvTest::Pixels squarePixels = KvTest::ReadPixels();
        EXPECT_EQ(after, before) << after.Diff(before);
        ASSERT_FALSE(primitives.empty());
        if (texture == static_cast<int>(spark)) {
            // Triangles, and none of them reaching the texture's black corners.
            EXPECT_EQ(primitives[0].vertices.size(), 3u);
        }
        const Comparison c = Compare(outlinedPixels, squarePixels);
        EXPECT_GT(c.lit, 100);
        // Other triangles interpolate the texture coordinates by another
        // rounding path: a texel's weight may come out a bit apart, which
        // moves a pixel by one level at most, and seldom.
        EXPECT_LE(c.largest, 1) << "texture " << texture;
        EXPECT_LE(c.differing * 50, c.lit) << "texture " << texture << ": " << c.differing << " pixels apart";
        if (texture == spot) {
            EXPECT_EQ(c.differing, 0);
        }
    }
}

TEST_F(KvCSystemeParticuleDrawing, TextureAlphaModulatesTheParticlesAlpha)
{
    // A white texture, opaque on its left half and clear on its right, on
    // an additive sprite: only the left half adds light.
    const unsigned char texels[2 * 4] = {255, 255, 255, 255, 255, 255, 255, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_textures.push_back(texture);
    for (int blend : {0, 1}) {
        TestSystem s;
        s.SetEmissionRate(0);
        s.SetBlend(blend);
        KvCParticule p = KvTest::MakeParticle(3, 5);
        p.SetTextureId(static_cast<int>(texture));
        p.SetColorA(255);
        s.Particles.Append(p);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        s.Draw();
        const KvTest::Pixels pixels = KvTest::ReadPixels();
        auto red = [&pixels](int x) { return pixels.rgba[(32u * 64u + static_cast<unsigned>(x)) * 4u]; };
        EXPECT_EQ(red(24), 255) << "blend " << blend;
        EXPECT_EQ(red(40), 0) << "blend " << blend;
    }
}

TEST_F(KvCSystemeParticuleDrawing, SortingSurvivesCentresWithoutADepth)
{
    // Sprites at broken places (not a number, infinite) among ordinary ones:
    // the back-to-front order is still a strict one and every sprite is drawn.
    TestSystem s;
    s.SetEmissionRate(0);
    s.SetBlend(KvCSystemeParticule::BlendAlpha);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 200; ++i) {
        const float z = i % 3 == 0 ? nan : i % 3 == 1 ? (i % 2 ? inf : -inf) : 0.001f * i;
        s.Particles.Append(KvTest::MakeParticle(3, 5, KvCVec3D(0, 0, z)));
    }
    const KvTest::GlState before = KvTest::CaptureGlState();
    s.Draw();
    const KvTest::GlState after = KvTest::CaptureGlState();
    EXPECT_EQ(after, before) << after.Diff(before);
}

TEST_F(KvCSystemeParticuleDrawing, ThePointIsDrawnAtItsCentreAndDrawingDoesNotMoveIt)
{
    // Drawing alone, twice: the point stays where it is, drawn where the
    // particle's centre says (the place plus the place moved once: 0.25 +
    // 0.35 = 0.6, window 32 x 1.6); the system's tick then moves it.
    KvParticleStore store;
    store.Append(KvTest::MakeParticle(1, 5, KvCVec3D(0.25f, 0, 0), KvCVec3D(0.1f, 0, 0)));
    KvParticleFrame frame;
    frame.Particles = &store;
    KvParticleRenderer renderer;
    for (int i = 0; i < 2; ++i) {
        const auto primitives = KvTest::CaptureFeedback([&] { renderer.Draw(frame); });
        ASSERT_EQ(primitives.size(), 1u);
        EXPECT_NEAR(primitives[0].vertices[0].x, 32.0f * (1.0f + store.DrawnCentre(0).x), 1e-3);
        EXPECT_NEAR(store.DrawnCentre(0).x, 0.6f, 1e-6);
        EXPECT_EQ(store.Position[0], KvCVec3D(0.25f, 0, 0));
    }
    TestSystem s;
    s.SetEmissionRate(0);
    s.Particles.Append(store.Particle(0));
    const auto primitives = KvTest::CaptureFeedback([&] { s.Draw(); });
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_NEAR(primitives[0].vertices[0].x, 32.0f * 1.6f, 1e-3);
    EXPECT_NEAR(s.GetParticles()[0].ParticlePosition.x, 0.35f, 1e-6);
}
