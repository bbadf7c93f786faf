// The reference grid (replayed in feedback mode), the pixel projection of the
// overlays, the panel (read-back pixels) and bitmap text. Text needs freeglut's
// fonts and therefore an X display: without DISPLAY those cases are skipped.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "glcapture.h"
#include "gldrawstate.h"
#include "math/kvcvec3d.h"
#include "math/kvgldraw.h"

using KvTest::FeedbackPrimitive;
using KvTest::FeedbackVertex;

namespace {

bool IsLine(const FeedbackPrimitive &p)
{
    return p.kind == FeedbackPrimitive::Line || p.kind == FeedbackPrimitive::LineReset;
}

struct Segment {
    KvCVec3D from, to;
};

// The grid's coordinates come back unchanged through this set-up: a 256-pixel
// viewport over -128..128 in x and y, and depth -128..128 (see ObjectPoint).
void UseGridProjection()
{
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-128, 128, -128, 128, -128, 128);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

KvCVec3D ObjectPoint(const FeedbackVertex &v)
{
    // Window z = (1 - z / 128) / 2 with the default depth range.
    return KvCVec3D(v.x - 128.0f, v.y - 128.0f, 128.0f * (1.0f - 2.0f * v.z));
}

bool Near(const KvCVec3D &a, const KvCVec3D &b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
           std::fabs(a.z - b.z) < 1e-3f;
}

// The segments of one plane in drawing order, from the grid's definition:
// `point(a, s)` places the end s (+1 or -1) of the line at offset a.
template <typename Point>
std::vector<Segment> PlaneSegments(Point point)
{
    std::vector<Segment> out;
    for (int a = -100; a <= 100; a += 2) {
        out.push_back({point(0, a, 100), point(0, a, -100)});
        out.push_back({point(1, a, 100), point(1, a, -100)});
    }
    return out;
}

bool HasSegment(const std::vector<Segment> &segments, const KvCVec3D &from, const KvCVec3D &to)
{
    for (const Segment &s : segments)
        if ((Near(s.from, from) && Near(s.to, to)) || (Near(s.from, to) && Near(s.to, from)))
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- the grid

class KvGlDrawGrid : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        KvTest::GlTest::SetUp();
        BuildGridDisplayList();
        UseGridProjection();
    }
};

TEST_F(KvGlDrawGrid, ListIsCompiledUnderTheFixedName)
{
    EXPECT_EQ(GridDisplayList, 65000);
    EXPECT_TRUE(glIsList(65000));
}

TEST_F(KvGlDrawGrid, BuildingCompilesOnlyAndDrawsNothing)
{
    glDisable(GL_LIGHTING);
    const auto primitives = KvTest::CaptureFeedback([] { BuildGridDisplayList(); });
    EXPECT_TRUE(primitives.empty());
    // The list's own lighting switches ran into the list, not the context.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(KvGlDrawGrid, ReplayDraws606SegmentsOfLength200InTheirPlanes)
{
    const auto primitives = KvTest::CaptureFeedback([] { glCallList(GridDisplayList); });
    ASSERT_EQ(primitives.size(), 606u);

    // Expected order: red x = 0, green z = 0, blue y = 0; per value of a the
    // line along one axis, then the line along the other.
    const std::vector<Segment> red = PlaneSegments([](int which, int a, int end) {
        return which == 0 ? KvCVec3D(0, a, end) : KvCVec3D(0, end, a);
    });
    const std::vector<Segment> green = PlaneSegments([](int which, int a, int end) {
        return which == 0 ? KvCVec3D(end, a, 0) : KvCVec3D(a, end, 0);
    });
    const std::vector<Segment> blue = PlaneSegments([](int which, int a, int end) {
        return which == 0 ? KvCVec3D(end, 0, a) : KvCVec3D(a, 0, end);
    });
    const struct {
        const std::vector<Segment> *segments;
        std::array<float, 3> colour;
    } planes[] = {{&red, {1, 0, 0}}, {&green, {0, 1, 0}}, {&blue, {0, 0, 1}}};

    size_t index = 0;
    for (const auto &plane : planes) {
        ASSERT_EQ(plane.segments->size(), 202u);
        for (const Segment &want : *plane.segments) {
            const FeedbackPrimitive &p = primitives[index++];
            ASSERT_TRUE(IsLine(p)) << "primitive " << index - 1;
            ASSERT_EQ(p.vertices.size(), 2u);
            const KvCVec3D from = ObjectPoint(p.vertices[0]);
            const KvCVec3D to = ObjectPoint(p.vertices[1]);
            EXPECT_TRUE(Near(from, want.from) && Near(to, want.to))
                << "segment " << index - 1 << ": (" << from.x << ", " << from.y << ", " << from.z
                << ") - (" << to.x << ", " << to.y << ", " << to.z << ")";
            EXPECT_NEAR((to - from).GetLength(), 200.0f, 1e-3f);
            for (const FeedbackVertex &v : p.vertices) {
                EXPECT_FLOAT_EQ(v.r, plane.colour[0]);
                EXPECT_FLOAT_EQ(v.g, plane.colour[1]);
                EXPECT_FLOAT_EQ(v.b, plane.colour[2]);
                EXPECT_FLOAT_EQ(v.a, 1.0f);
            }
        }
    }
}

TEST_F(KvGlDrawGrid, ReplayIncludesTheAxesAndTheOuterLines)
{
    const auto primitives = KvTest::CaptureFeedback([] { glCallList(GridDisplayList); });
    std::vector<Segment> drawn;
    for (const FeedbackPrimitive &p : primitives)
        if (IsLine(p) && p.vertices.size() == 2)
            drawn.push_back({ObjectPoint(p.vertices[0]), ObjectPoint(p.vertices[1])});
    // Through the origin along each axis (each appears in two planes).
    EXPECT_TRUE(HasSegment(drawn, {-100, 0, 0}, {100, 0, 0}));
    EXPECT_TRUE(HasSegment(drawn, {0, -100, 0}, {0, 100, 0}));
    EXPECT_TRUE(HasSegment(drawn, {0, 0, -100}, {0, 0, 100}));
    // The border of each square.
    EXPECT_TRUE(HasSegment(drawn, {0, 100, -100}, {0, 100, 100}));
    EXPECT_TRUE(HasSegment(drawn, {0, -100, -100}, {0, -100, 100}));
    EXPECT_TRUE(HasSegment(drawn, {-100, 100, 0}, {100, 100, 0}));
    EXPECT_TRUE(HasSegment(drawn, {100, -100, 0}, {100, 100, 0}));
    EXPECT_TRUE(HasSegment(drawn, {-100, 0, -100}, {100, 0, -100}));
    EXPECT_TRUE(HasSegment(drawn, {-100, 0, -100}, {-100, 0, 100}));
    // Nothing beyond the square or off the spacing of 2.
    for (const Segment &s : drawn)
        for (const KvCVec3D &v : {s.from, s.to})
            for (float c : {v.x, v.y, v.z}) {
                EXPECT_LE(std::fabs(c), 100.0f + 1e-3f);
                EXPECT_NEAR(std::fmod(std::fabs(c) + 1e-3f, 2.0f), 1e-3f, 2e-3f);
            }
}

TEST_F(KvGlDrawGrid, ReplayLeavesLightingEnabledWhateverItWasBefore)
{
    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "lighting on before" : "lighting off before");
        if (before)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        // The lines themselves are unlit: colours come back pure either way.
        const auto primitives = KvTest::CaptureFeedback([] { glCallList(GridDisplayList); });
        ASSERT_EQ(primitives.size(), 606u);
        EXPECT_FLOAT_EQ(primitives.front().vertices[0].r, 1.0f);
        EXPECT_FLOAT_EQ(primitives.back().vertices[0].b, 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    }
}

// ------------------------------------------------- the overlay projection

class KvGlDrawOrtho : public KvTest::GlTest {};

TEST_F(KvGlDrawOrtho, BeginSetsAPixelProjectionOfTheViewportAndEndRestoresIt)
{
    const struct {
        int width, height;
    } viewports[] = {{64, 64}, {32, 16}, {200, 50}};
    for (const auto &vp : viewports) {
        SCOPED_TRACE(testing::Message() << vp.width << " x " << vp.height);
        glViewport(0, 0, vp.width, vp.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 10);
        const KvTest::Matrix before = KvTest::GetMatrix(GL_PROJECTION_MATRIX);
        const GLint depthBefore = KvTest::GetInt(GL_PROJECTION_STACK_DEPTH);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1, 2, 3);

        BeginOrtho2D();
        EXPECT_EQ(KvTest::GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
        KvTest::ExpectIdentity(KvTest::GetMatrix(GL_MODELVIEW_MATRIX));
        EXPECT_EQ(KvTest::GetInt(GL_PROJECTION_STACK_DEPTH), depthBefore + 1);
        KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX),
                             KvTest::PixelOrtho(vp.width, vp.height));

        EndOrtho2D();
        EXPECT_EQ(KvTest::GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(KvTest::GetInt(GL_PROJECTION_STACK_DEPTH), depthBefore);
        KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX), before);
        // The model-view matrix is not saved: it stays the identity.
        KvTest::ExpectIdentity(KvTest::GetMatrix(GL_MODELVIEW_MATRIX));
    }
}

TEST_F(KvGlDrawOrtho, OriginIsTheTopLeftCornerAndYGrowsDownward)
{
    const auto primitives = KvTest::CaptureFeedback([] {
        BeginOrtho2D();
        glBegin(GL_POINTS);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(10.5f, 20.5f);
        glVertex2f(63.5f, 63.5f);
        glEnd();
        EndOrtho2D();
    });
    ASSERT_EQ(primitives.size(), 3u);
    const float expected[3][2] = {{0.5f, 63.5f}, {10.5f, 43.5f}, {63.5f, 0.5f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(primitives[i].vertices[0].x, expected[i][0], 1e-4f);
        EXPECT_NEAR(primitives[i].vertices[0].y, expected[i][1], 1e-4f);
    }
}

TEST_F(KvGlDrawOrtho, EmptyViewportStillGivesAValidProjection)
{
    // glOrtho refuses a zero width; the overlay falls back to one pixel
    // instead of leaving an error and an unset projection behind.
    glViewport(0, 0, 0, 0);
    BeginOrtho2D();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX), KvTest::PixelOrtho(1, 1));
    EndOrtho2D();
}

// ------------------------------------------------------------- the panel

class KvGlDrawPanel : public KvTest::GlTest {
protected:
    // The window row of a top-down pixel row.
    static int Row(int y) { return Size - 1 - y; }
};

TEST_F(KvGlDrawPanel, FullyTransparentPanelDrawsNothing)
{
    DrawScreenPanel(8, 8, 32, 16, 1, 1, 1, 0);
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            ASSERT_EQ(pixels.At(x, y), (std::array<int, 4>{0, 0, 0, 0})) << x << ", " << y;
}

TEST_F(KvGlDrawPanel, PanelAddsItsColourInsideItsRectangleFromTheTopLeft)
{
    glClearColor(0.0f, 0.0f, 0.25f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Columns 8..39, rows 4..19 counted from the top.
    DrawScreenPanel(8, 4, 32, 16, 1, 0, 0, 0.5f);
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    auto expectNear = [](std::array<int, 4> got, std::array<int, 4> want, const char *where) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], want[c], 1) << where << ", channel " << c;
    };
    // Inside: background blue plus the panel's red and alpha.
    expectNear(pixels.At(20, Row(12)), {255, 0, 64, 128}, "centre");
    expectNear(pixels.At(10, Row(6)), {255, 0, 64, 128}, "near the top left corner");
    expectNear(pixels.At(37, Row(17)), {255, 0, 64, 128}, "near the bottom right corner");
    // Outside: the background untouched.
    expectNear(pixels.At(20, Row(30)), {0, 0, 64, 0}, "below");
    expectNear(pixels.At(50, Row(12)), {0, 0, 64, 0}, "right");
    expectNear(pixels.At(4, Row(12)), {0, 0, 64, 0}, "left");
    expectNear(pixels.At(20, Row(1)), {0, 0, 64, 0}, "above");
    // The left outline replaces instead of adding: no background blue there.
    bool outlined = false;
    for (int x : {7, 8})
        outlined = outlined || (pixels.At(x, Row(12))[0] == 255 && pixels.At(x, Row(12))[2] == 0);
    EXPECT_TRUE(outlined) << "no unblended outline pixel at the left edge";
}

// ------------------------------------------------------ text with fonts

class KvGlDrawText : public KvTest::GlTextTest {
protected:
    static std::vector<FeedbackVertex> Bitmaps(const std::function<void()> &draw)
    {
        std::vector<FeedbackVertex> out;
        for (const FeedbackPrimitive &p : KvTest::CaptureFeedback(draw))
            if (p.kind == FeedbackPrimitive::Bitmap)
                out.push_back(p.vertices.at(0));
        return out;
    }
};

TEST_F(KvGlDrawText, InitialisationIsKeptForTheProcess)
{
    EXPECT_TRUE(EnsureGlutInitialised());
    EXPECT_TRUE(glutGet(GLUT_INIT_STATE));
}

TEST_F(KvGlDrawText, FirstCharacterStartsAtThePointFromTheTopLeft)
{
    const struct {
        float x, y;
        float wantX, wantY;
    } cases[] = {{0, 0, 0, 64}, {3, 20, 3, 44}, {10, 40, 10, 24}};
    for (const auto &c : cases) {
        const auto bitmaps = Bitmaps([&] { DrawScreenText(c.x, c.y, "Hi"); });
        ASSERT_EQ(bitmaps.size(), 2u);
        EXPECT_FLOAT_EQ(bitmaps[0].x, c.wantX);
        EXPECT_FLOAT_EQ(bitmaps[0].y, c.wantY);
        // The second character follows on the same baseline.
        EXPECT_GT(bitmaps[1].x, bitmaps[0].x);
        EXPECT_FLOAT_EQ(bitmaps[1].y, c.wantY);
    }
}

TEST_F(KvGlDrawText, TextEndsAtItsFirstZeroCharacterAndHasNoLineBreaks)
{
    EXPECT_EQ(Bitmaps([] { DrawScreenText(0, 10, "AB\0CD"); }).size(), 2u);
    EXPECT_EQ(Bitmaps([] { DrawScreenText(0, 10, ""); }).size(), 0u);
    // A line feed is one more character on the same line.
    const auto bitmaps = Bitmaps([] { DrawScreenText(0, 10, "A\nB"); });
    ASSERT_EQ(bitmaps.size(), 3u);
    for (const FeedbackVertex &v : bitmaps)
        EXPECT_FLOAT_EQ(v.y, 54.0f);
    EXPECT_GE(bitmaps[2].x, bitmaps[1].x);
    // Bytes above 127 (Latin-1 letters) are characters too.
    EXPECT_EQ(Bitmaps([] { DrawScreenText(0, 10, "\xe9t\xe9"); }).size(), 3u);
}

TEST_F(KvGlDrawText, EachOverlayUsesItsFont)
{
    // The advance from one "M" to the next is the font's width of "M".
    const struct {
        const char *name;
        std::function<void()> draw;
        void *font;
    } cases[] = {
        {"DrawScreenText", [] { DrawScreenText(0, 30, "MM"); }, GLUT_BITMAP_HELVETICA_12},
        {"DrawScreenTextColor", [] { DrawScreenTextColor(0, 30, 1, 1, 1, "MM"); },
         GLUT_BITMAP_HELVETICA_12},
        {"DrawScreenTextLarge", [] { DrawScreenTextLarge(0, 30, 1, 1, 1, "MM"); },
         GLUT_BITMAP_TIMES_ROMAN_24},
        {"DrawBitmapText", [] {
             BeginOrtho2D();
             DrawBitmapText(0, 30, GLUT_BITMAP_TIMES_ROMAN_24, "MM");
             EndOrtho2D();
         },
         GLUT_BITMAP_TIMES_ROMAN_24},
    };
    ASSERT_NE(glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, 'M'),
              glutBitmapWidth(GLUT_BITMAP_TIMES_ROMAN_24, 'M'));
    for (const auto &c : cases) {
        const auto bitmaps = Bitmaps(c.draw);
        ASSERT_EQ(bitmaps.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(bitmaps[1].x - bitmaps[0].x,
                        static_cast<float>(glutBitmapWidth(c.font, 'M')))
            << c.name;
    }
}

TEST_F(KvGlDrawText, ColouredTextCarriesItsColourAndAddsItToTheBackground)
{
    const auto bitmaps = Bitmaps([] { DrawScreenTextColor(2, 30, 1, 0.5f, 0, "X"); });
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_FLOAT_EQ(bitmaps[0].r, 1.0f);
    EXPECT_FLOAT_EQ(bitmaps[0].g, 0.5f);
    EXPECT_FLOAT_EQ(bitmaps[0].b, 0.0f);
    EXPECT_FLOAT_EQ(bitmaps[0].a, 1.0f);

    // Red text on a dark blue background: the glyph's pixels keep the blue.
    glClearColor(0, 0, 0.25f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);  // the current colour must not leak into the text
    DrawScreenTextLarge(2, 30, 1, 0, 0, "X");
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    int lit = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const auto p = pixels.At(x, y);
            if (p[0] == 0) {
                EXPECT_EQ(p, (std::array<int, 4>{0, 0, 64, 0})) << x << ", " << y;
                continue;
            }
            ++lit;
            EXPECT_EQ(p, (std::array<int, 4>{255, 0, 64, 255})) << x << ", " << y;
            // Around the baseline at window row 34, right of x = 2.
            EXPECT_GE(x, 2);
            EXPECT_GE(y, 34 - 8);
            EXPECT_LE(y, 34 + 24);
        }
    EXPECT_GT(lit, 20);
}
