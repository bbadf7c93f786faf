// What the editor adds to the preview scene, drawn in a headless context:
// the emitter's outline for every shape, and the corner overlay.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>

#include "cglview.h"
#include "glcapture.h"

namespace {

using KvTest::CaptureFeedback;
using KvTest::FeedbackPrimitive;

// Line segments drawn in the emitter's yellow.
int YellowLines(const std::vector<FeedbackPrimitive> &primitives)
{
    int nLines = 0;
    for (const FeedbackPrimitive &p : primitives) {
        if ((p.kind == FeedbackPrimitive::Line || p.kind == FeedbackPrimitive::LineReset) &&
            p.vertices.size() == 2 && p.vertices[0].r > 0.99f && p.vertices[0].g > 0.99f &&
            p.vertices[0].b < 0.01f)
            ++nLines;
    }
    return nLines;
}

class CGlViewEditorTest : public KvTest::GlTest {
protected:
    CGlView view;
};

} // namespace

TEST_F(CGlViewEditorTest, EmitterOutlineHasTheShapeOfEachEmitter)
{
    struct Case {
        int nType;
        int nLines;
    };
    // Point: a three-armed cross; box shapes: twelve edges; circle: 72
    // segments; spiral: circle and the radius to its current angle; disc:
    // circle and two diameters; unknown shapes: nothing.
    const Case cases[] = {{1, 3}, {2, 12}, {3, 12}, {4, 12}, {5, 72}, {6, 73}, {7, 74}, {0, 0}, {8, 0}};
    view.m_System.SetPoint1X(-0.5f);
    view.m_System.SetPoint1Y(-0.4f);
    view.m_System.SetPoint1Z(-0.3f);
    view.m_System.SetPoint2X(0.5f);
    view.m_System.SetPoint2Y(0.4f);
    view.m_System.SetPoint2Z(0.3f);
    view.m_System.SetRayon(0.5f);
    for (const Case &c : cases) {
        view.m_System.SetTypeEmmeteur(c.nType);
        const auto primitives = CaptureFeedback([this] { view.DrawEmitter(); });
        EXPECT_EQ(YellowLines(primitives), c.nLines) << "emitter " << c.nType;
        EXPECT_EQ(static_cast<int>(primitives.size()), c.nLines) << "emitter " << c.nType;
    }
}

TEST_F(CGlViewEditorTest, EmitterOutlineFollowsThePointsRadiusAndSystemPosition)
{
    // The point's cross is centred on Position + Point1: (0.25, 0.5) in
    // window terms (x: 0.25 -> 40 px, y: 0.5 -> 48 px of 64).
    view.m_System.SetTypeEmmeteur(1);
    view.m_System.Position = KvCVec3D(0.1f, 0.2f, 0.0f);
    view.m_System.SetPoint1X(0.15f);
    view.m_System.SetPoint1Y(0.3f);
    auto primitives = CaptureFeedback([this] { view.DrawEmitter(); });
    ASSERT_EQ(primitives.size(), 3u);
    const auto &x = primitives[0].vertices;
    EXPECT_NEAR((x[0].x + x[1].x) / 2, 40.0f, 0.01f);
    EXPECT_NEAR((x[0].y + x[1].y) / 2, 48.0f, 0.01f);
    EXPECT_NEAR(std::fabs(x[1].x - x[0].x), 0.5f * 32, 0.01f);

    // The circle lies in the horizontal plane: seen from the front (identity
    // matrices), its vertices span 2 x radius across and stay on one row.
    view.m_System.SetTypeEmmeteur(5);
    view.m_System.Position = KvCVec3D(0.0f, 0.0f, 0.0f);
    view.m_System.SetRayon(0.5f);
    primitives = CaptureFeedback([this] { view.DrawEmitter(); });
    float fLeft = 1e9f, fRight = -1e9f;
    for (const FeedbackPrimitive &p : primitives) {
        for (const auto &v : p.vertices) {
            fLeft = std::min(fLeft, v.x);
            fRight = std::max(fRight, v.x);
            EXPECT_NEAR(v.y, 32.0f, 0.01f);
        }
    }
    EXPECT_NEAR(fLeft, 16.0f, 0.01f);
    EXPECT_NEAR(fRight, 48.0f, 0.01f);
}

TEST_F(CGlViewEditorTest, EmitterOutlineRestoresStateAndMatrices)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    view.m_System.SetTypeEmmeteur(4);
    view.m_System.SetAngles(30.0f, 40.0f, 50.0f);
    std::array<float, 16> before{}, after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    view.DrawEmitter();
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(before, after);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
}

TEST_F(CGlViewEditorTest, DrawSceneAddsTheOutlineAndOverlayOnlyWhenAsked)
{
    view.ResizeScene(KvTest::GlTest::Size, KvTest::GlTest::Size);
    view.m_System.SetMaxGrowth(100.0f);
    view.m_System.SetMinGrowth(100.0f);
    view.m_System.SetTypeEmmeteur(5);
    view.m_System.SetRayon(1.0f);

    auto plain = CaptureFeedback([this] { view.DrawScene(); });
    EXPECT_EQ(YellowLines(plain), 0);

    view.m_bShowEmitter = true;
    auto withEmitter = CaptureFeedback([this] { view.DrawScene(); });
    EXPECT_GT(YellowLines(withEmitter), 0);
    // Drawn last: nothing of the scene comes after the outline.
    ASSERT_FALSE(withEmitter.empty());
    EXPECT_EQ(YellowLines({withEmitter.back()}), 1);

    view.m_bShowEmitter = false;
    view.m_bShowOverlay = true;
    view.m_fFramesPerSecond = 59.6f;
    std::array<float, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    auto withOverlay = CaptureFeedback([this] { view.DrawScene(); });
    // The panel: a polygon in the top left corner (window y grows upwards).
    bool bPanel = false;
    for (const FeedbackPrimitive &p : withOverlay) {
        if (p.kind != FeedbackPrimitive::Polygon)
            continue;
        for (const auto &v : p.vertices) {
            if (v.x <= 5.0f && v.y >= KvTest::GlTest::Size - 5.0f)
                bPanel = true;
        }
    }
    EXPECT_TRUE(bPanel);
    std::array<float, 16> projectionAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    EXPECT_EQ(projection, projectionAfter);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
}
