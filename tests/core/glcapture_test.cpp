// The drawing-test helpers on a known line and a known quad.
#include <GL/gl.h>

#include "glcapture.h"

using KvTest::FeedbackPrimitive;

class GlCaptureTest : public KvTest::GlTest {};

// With a 64-pixel window the first vertex maps to x = (-0.5 + 1) / 2 * 64 = 16 and y = 32, and the
// second maps to 48, 48. Colour is read from the second vertex, which shares the one glColor4f set
// before glBegin.
TEST_F(GlCaptureTest, FeedbackReportsALineWithWindowCoordinatesAndColour)
{
    // Identity matrices: NDC -1..1 maps to window 0..64.
    const auto primitives = KvTest::CaptureFeedback([] {
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        glBegin(GL_LINES);
        glVertex3f(-0.5f, 0.0f, 0.0f);
        glVertex3f(0.5f, 0.5f, 0.0f);
        glEnd();
    });
    ASSERT_EQ(primitives.size(), 1u);
    const FeedbackPrimitive &line = primitives[0];
    // The first segment of a GL_LINES run may come back as either line token.
    EXPECT_TRUE(line.kind == FeedbackPrimitive::Line || line.kind == FeedbackPrimitive::LineReset);
    ASSERT_EQ(line.vertices.size(), 2u);
    EXPECT_FLOAT_EQ(line.vertices[0].x, 16.0f);
    EXPECT_FLOAT_EQ(line.vertices[0].y, 32.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].x, 48.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].y, 48.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].r, 1.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].g, 0.5f);
    EXPECT_FLOAT_EQ(line.vertices[1].b, 0.0f);
}

// The quad spans -0.5..0.5, which is window 16..48: a 32 by 32 square of area 1024, however it is
// cut into triangles.
TEST_F(GlCaptureTest, QuadComesBackAsPolygonsAndFillsItsPixels)
{
    auto drawQuad = [] {
        glColor3f(0.0f, 1.0f, 0.0f);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
    };
    const auto primitives = KvTest::CaptureFeedback(drawQuad);
    // A quad may come back split into triangles: count area, not polygons.
    double area = 0.0;
    for (const FeedbackPrimitive &p : primitives) {
        ASSERT_EQ(p.kind, FeedbackPrimitive::Polygon);
        for (size_t k = 0; k < p.vertices.size(); ++k) {
            const auto &a = p.vertices[k];
            const auto &b = p.vertices[(k + 1) % p.vertices.size()];
            // Shoelace sum over each polygon's edges. Counter-clockwise vertices in window
            // coordinates give positive area, so a reversed winding would fail the check below.
            area += 0.5 * (a.x * b.y - b.x * a.y);
            EXPECT_FLOAT_EQ(a.g, 1.0f);
        }
    }
    EXPECT_NEAR(area, 32.0 * 32.0, 1e-3);

    // Drawn again for the pixel checks, since feedback rendering writes nothing to the
    // framebuffer.
    drawQuad();
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    ASSERT_EQ(pixels.width, KvTest::GlTest::Size);
    EXPECT_EQ(pixels.At(32, 32), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixels.At(20, 20), (std::array<int, 4>{0, 255, 0, 255}));
    // Points outside 16..48 keep the cleared value, all zeros including alpha.
    EXPECT_EQ(pixels.At(5, 5), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixels.At(60, 40), (std::array<int, 4>{0, 0, 0, 0}));
}
