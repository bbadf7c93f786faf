// A particle drawn on its own in the headless context: the primitive of each
// kind, where it lands, its colour, and the GL state around it.
#include <GL/gl.h>

#include <stdexcept>

#include "capture.h"
#include "glcapture.h"
#include "object/kvcparticule.h"
#include "particle_helpers.h"

using KvTest::FeedbackPrimitive;

namespace {

// The fixture only takes over GlTest, which provides the GL context and the viewport Size.
class KvCParticuleDrawing : public KvTest::GlTest {};

// Half is half the viewport side, in pixels.
constexpr float Half = KvTest::GlTest::Size / 2.0f;

// Window coordinate of a normalised device coordinate (identity matrices).
float Window(float ndc) { return (ndc + 1.0f) * Half; }

std::array<int, 4> Rgba(int r, int g, int b, int a) { return {r, g, b, a}; }

// Only the RGB channels are compared, each within the tolerance. Alpha is ignored, so
// texture-filtered pixels may be off by one without failing.
bool Near(const std::array<int, 4> &a, const std::array<int, 4> &b, int tolerance = 1)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

}  // namespace

// Kind 1 is a point. It is drawn at the old position plus the new one: x = 0.25 + 0.25 = 0.5 and y
// = 0 + 0.1. Draw also moves the particle by its velocity, so ParticlePosition becomes (0.25, 0.1,
// 0).
TEST_F(KvCParticuleDrawing, PointIsDrawnAtTheOldPlusTheNewPositionAndMoves)
{
    KvCParticule p = KvTest::MakeParticle(1, 10, KvCVec3D(0.25f, 0, 0), KvCVec3D(0, 0.1f, 0));
    p.SetColorR(300);  // only the low byte reaches GL: 44
    p.SetColorG(20);
    p.SetColorB(30);
    p.SetColorA(128);
    // The state is captured outside the feedback call, so the comparison covers everything Draw
    // leaves behind.
    const KvTest::GlState before = KvTest::CaptureGlState();
    const auto primitives = KvTest::CaptureFeedback([&] { p.Draw(); });
    ASSERT_EQ(primitives.size(), 1u);
    ASSERT_EQ(primitives[0].kind, FeedbackPrimitive::Point);
    const KvTest::FeedbackVertex &v = primitives[0].vertices[0];
    EXPECT_FLOAT_EQ(v.x, Window(0.5f));
    EXPECT_FLOAT_EQ(v.y, Window(0.1f));
    EXPECT_FLOAT_EQ(v.r, 44 / 255.0f);
    EXPECT_FLOAT_EQ(v.g, 20 / 255.0f);
    EXPECT_FLOAT_EQ(v.b, 30 / 255.0f);
    EXPECT_FLOAT_EQ(v.a, 128 / 255.0f);
    EXPECT_EQ(p.ParticlePosition, KvCVec3D(0.25f, 0.1f, 0));

    // The point leaves its colour current and nothing else changed.
    KvTest::GlState after = KvTest::CaptureGlState();
    EXPECT_FLOAT_EQ(after.colour[0], 44 / 255.0f);
    // Once the colour is overwritten with the old one, any other difference means the point
    // changed more GL state than its colour.
    after.colour = before.colour;
    EXPECT_EQ(after, before) << after.Diff(before);

    // It moves at every draw, whatever its age.
    const auto again = KvTest::CaptureFeedback([&] { p.Draw(); });
    // The second draw moves y from 0.1 to 0.2 and draws at 0.1 + 0.2 = 0.3. The life stays 10, so
    // Draw never ages the particle.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FLOAT_EQ(again[0].vertices[0].x, Window(0.5f));
    EXPECT_NEAR(again[0].vertices[0].y, Window(0.3f), 1e-4);
    EXPECT_EQ(p.GetLife(), 10);
}

// Kind 2 is a streak. At age 0 its first end is the position -0.25, and its second end is that
// plus size times velocity, -0.25 + 2 × 0.1 = -0.05. Drawing in the frame translated by the first
// end doubles it, giving -0.5 and -0.3.
TEST_F(KvCParticuleDrawing, StreakRunsFromTheDoubledFirstEnd)
{
    KvCParticule p = KvTest::MakeParticle(2, 10, KvCVec3D(-0.25f, 0, 0), KvCVec3D(0.1f, 0, 0));
    p.SetSize(2.0f);
    p.SetColorR(10);
    p.SetColorG(200);
    p.SetColorB(30);
    p.SetColorA(40);
    const KvTest::GlState before = KvTest::CaptureGlState();
    const auto primitives = KvTest::CaptureFeedback([&] { p.Draw(); });
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
    ASSERT_EQ(primitives.size(), 1u);
    // Feedback may report the first segment with either line token, so both are accepted.
    EXPECT_TRUE(primitives[0].kind == FeedbackPrimitive::Line ||
                primitives[0].kind == FeedbackPrimitive::LineReset);
    ASSERT_EQ(primitives[0].vertices.size(), 2u);
    EXPECT_FLOAT_EQ(primitives[0].vertices[0].x, Window(-0.5f));
    EXPECT_FLOAT_EQ(primitives[0].vertices[1].x, Window(-0.3f));
    EXPECT_FLOAT_EQ(primitives[0].vertices[0].y, Window(0.0f));
    EXPECT_FLOAT_EQ(primitives[0].vertices[1].g, 200 / 255.0f);
    EXPECT_FLOAT_EQ(primitives[0].vertices[1].a, 40 / 255.0f);
}

// With gravity 20 at age 10, the first end drops by 20 × 10² / 20 = 100.
TEST_F(KvCParticuleDrawing, StreakGravityAtAgeTen)
{
    KvCParticule p = KvTest::MakeParticle(2, 20);
    p.SetGravity(KvCVec3D(0, 20, 0));
    for (int i = 0; i < 10; ++i)
        p.DecreaseLife();
    // The scale maps the doubled drop of -200 into clip space at -0.2.
    glScalef(0.001f, 0.001f, 0.001f);
    const auto primitives = KvTest::CaptureFeedback([&] { p.Draw(); });
    ASSERT_EQ(primitives.size(), 1u);
    // P0 = (0, -100, 0), given in the frame translated by P0: drawn at y = -200.
    EXPECT_NEAR(primitives[0].vertices[0].y, Window(-0.2f), 1e-3);
    EXPECT_NEAR(primitives[0].vertices[1].y, Window(-0.2f), 1e-3);
}

TEST_F(KvCParticuleDrawing, StreakIsTwoPixelsWideAddedOntoTheFrameAndUnlit)
{
    // The frame starts at 0.2 grey, which reads as 51 per channel. The clear colour is then reset
    // to 0 so that the later glClear gives black.
    glClearColor(0.2f, 0.2f, 0.2f, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_LIGHTING);  // the streak turns lighting off for itself only
    KvCParticule p = KvTest::MakeParticle(2, 10, KvCVec3D(-0.375f, 0, 0), KvCVec3D(0.1f, 0, 0));
    p.SetSize(15.0f);  // from x = -0.75 to x = 0.75
    p.SetColorR(100);
    p.SetColorG(0);
    p.SetColorB(0);
    p.SetColorA(1);
    const KvTest::GlState before = KvTest::CaptureGlState();
    p.Draw();
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    // Rows 31 and 32 straddle y = 0; blending adds the colour (GL_ONE, GL_ONE).
    EXPECT_EQ(pixels.At(32, 31), Rgba(151, 51, 51, 52));
    EXPECT_EQ(pixels.At(32, 32), Rgba(151, 51, 51, 52));
    // Rows 30 and 33 stay untouched, so the line is exactly two pixels wide. Column 4 lies left of
    // the streak's start at -0.75.
    EXPECT_EQ(pixels.At(32, 30), Rgba(51, 51, 51, 51));
    EXPECT_EQ(pixels.At(32, 33), Rgba(51, 51, 51, 51));
    EXPECT_EQ(pixels.At(4, 32), Rgba(51, 51, 51, 51));

    // An alpha of 0 (the low byte of 256) fails the alpha test: nothing drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    p.SetColorA(256);
    p.Draw();
    EXPECT_EQ(KvTest::ReadPixels().At(32, 32), Rgba(0, 0, 0, 0));
}

// Kind 3 is a textured billboard. Its centre is the trajectory point for the current age plus the
// birth position, and its half-side is the size. Here that is centre 0.3 ± 0.5 in x and 0 ± 0.5 in
// y.
TEST_F(KvCParticuleDrawing, BillboardIsATexturedSquareCentredOnTrajectoryPlusBirthPoint)
{
    const unsigned int texture = KvTest::MakeQuadrantTexture();
    KvCParticule p = KvTest::MakeParticle(3, 10, KvCVec3D(0.1f, 0, 0), KvCVec3D(0.05f, 0, 0));
    p.SetTextureId(static_cast<int>(texture));
    p.SetSize(0.5f);
    p.SetColorR(255);
    p.SetColorG(255);
    p.SetColorB(255);
    p.SetColorA(128);
    p.DecreaseLife();
    p.DecreaseLife();  // age 2: trajectory point (0.2, 0, 0), centre (0.3, 0, 0)

    const auto primitives = KvTest::CaptureFeedback([&] { p.Draw(); });
    // The extremes are gathered over every polygon, because feedback may split the square into
    // several polygons.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const FeedbackPrimitive &prim : primitives) {
        ASSERT_EQ(prim.kind, FeedbackPrimitive::Polygon);
        for (const KvTest::FeedbackVertex &v : prim.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
            EXPECT_FLOAT_EQ(v.a, 128 / 255.0f);
        }
    }
    EXPECT_NEAR(minX, Window(-0.2f), 1e-4);
    EXPECT_NEAR(maxX, Window(0.8f), 1e-4);
    EXPECT_NEAR(minY, Window(-0.5f), 1e-4);
    EXPECT_NEAR(maxY, Window(0.5f), 1e-4);

    glClearColor(0.2f, 0.2f, 0.2f, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_LIGHTING);
    // Lighting was just enabled, so matching states show that the billboard restores whatever
    // lighting it changes.
    const KvTest::GlState before = KvTest::CaptureGlState();
    p.Draw();
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    // Texel times the colour (modulate) times alpha, added to the frame.
    EXPECT_TRUE(Near(pixels.At(33, 24), Rgba(179, 51, 51, 0))) << pixels.At(33, 24)[0];
    EXPECT_TRUE(Near(pixels.At(50, 24), Rgba(51, 179, 51, 0)));
    EXPECT_TRUE(Near(pixels.At(33, 40), Rgba(51, 51, 179, 0)));
    EXPECT_TRUE(Near(pixels.At(50, 40), Rgba(179, 179, 179, 0)));
    // These pixels lie outside the square and keep the background.
    EXPECT_EQ(pixels.At(20, 32), Rgba(51, 51, 51, 51));
    EXPECT_EQ(pixels.At(40, 52), Rgba(51, 51, 51, 51));

    // The colour modulates the texture.
    glClear(GL_COLOR_BUFFER_BIT);
    // On a black frame at full alpha, a quadrant that is white in every channel shows the colour
    // itself, (255, 0, 64).
    p.SetColorR(255);
    p.SetColorG(0);
    p.SetColorB(64);
    p.SetColorA(255);
    p.Draw();
    EXPECT_TRUE(Near(KvTest::ReadPixels().At(50, 40), Rgba(255, 0, 64, 0)));
    glDeleteTextures(1, &texture);
}

// The rotations must not tilt the square. Size 0.25 is 0.25 × Half = 8 pixels from the centre on
// each axis, so every corner sits 8 pixels off on both x and y.
TEST_F(KvCParticuleDrawing, BillboardFacesTheViewerWhateverTheRotation)
{
    KvCParticule p = KvTest::MakeParticle(3, 5);
    p.SetSize(0.25f);
    glRotatef(37.0f, 1.0f, 1.0f, 0.0f);
    glRotatef(-70.0f, 0.0f, 0.0f, 1.0f);
    const auto primitives = KvTest::CaptureFeedback([&] { p.Draw(); });
    // The shoelace sum gives a signed area over all polygons, so a square split into triangles
    // still totals 16 × 16. A positive total also means the corners wind counter-clockwise on
    // screen.
    double area = 0.0;
    for (const FeedbackPrimitive &prim : primitives) {
        for (size_t k = 0; k < prim.vertices.size(); ++k) {
            const auto &a = prim.vertices[k];
            const auto &b = prim.vertices[(k + 1) % prim.vertices.size()];
            area += 0.5 * (a.x * b.y - b.x * a.y);
            // Corners sit on the square's axis-aligned edges.
            EXPECT_NEAR(std::abs(a.x - Half), 8.0f, 1e-3);
            EXPECT_NEAR(std::abs(a.y - Half), 8.0f, 1e-3);
        }
    }
    EXPECT_NEAR(area, 16.0 * 16.0, 1e-2);
}

TEST_F(KvCParticuleDrawing, NothingIsDrawnPastTheLifeOrForUnknownKinds)
{
    // A life of 0, kinds 0 and -3, and a particle aged 2 with a life of 2 must each draw nothing
    // and leave the GL state untouched.
    KvCParticule noLife;
    noLife.SetLife(0);
    KvCParticule unknown = KvTest::MakeParticle(0, 10);
    KvCParticule negative = KvTest::MakeParticle(-3, 10);
    KvCParticule spent = KvTest::MakeParticle(3, 2);
    spent.DecreaseLife();
    spent.DecreaseLife();
    const KvTest::GlState before = KvTest::CaptureGlState();
    for (KvCParticule *p : {&noLife, &unknown, &negative, &spent}) {
        const auto primitives = KvTest::CaptureFeedback([&] { p->Draw(); });
        EXPECT_TRUE(primitives.empty());
    }
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
}

// Without PrecalculeParticuleTrajectory the trajectory is empty, so the billboard's lookup throws
// std::out_of_range. Draw first prints its module line, and it must not leave the GL state changed
// when it throws.
TEST_F(KvCParticuleDrawing, BillboardWithoutItsTrajectoryThrowsAndLeavesTheStacksAlone)
{
    KvCParticule p;
    p.SetParticuleType(3);
    p.SetLife(5);  // no trajectory computed
    const KvTest::GlState before = KvTest::CaptureGlState();
    KvTest::CoutCapture capture;
    EXPECT_THROW(p.Draw(), std::out_of_range);
    EXPECT_NE(capture.Text().find("* Module : void KvCParticule::Draw()"), std::string::npos)
        << capture.Text();
    EXPECT_EQ(KvTest::CaptureGlState(), before) << KvTest::CaptureGlState().Diff(before);
}
