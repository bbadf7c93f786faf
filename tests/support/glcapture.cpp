/*
 * Drawing-test support around one shared headless GL context: CaptureFeedback runs a draw callback
 * in feedback mode and parses the raw float stream into typed primitives, and ReadPixels reads the
 * rendered picture back. GlTest's SetUp makes the context current and resets viewport, matrices,
 * clear colour and buffers before each test, and its TearDown checks for GL errors and turns off
 * state that tests commonly change, so tests sharing the context start alike. GlTextTest adds the
 * checks for an X display and freeglut that bitmap text needs.
 */
#include "glcapture.h"

#include <GL/gl.h>

#include <cstdlib>

#include "headlessgl.h"
#include "math/kvgldraw.h"

namespace KvTest {

std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()> &draw,
                                               size_t bufferFloats)
{
    std::vector<GLfloat> buffer(bufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns how many floats were written, or a negative count when the
    // buffer was too small.
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> out;
    if (count < 0) {
        ADD_FAILURE() << "feedback buffer of " << bufferFloats << " floats overflowed";
        return out;
    }
    size_t i = 0;
    const size_t n = static_cast<size_t>(count);
    // With GL_3D_COLOR each vertex is seven floats, x, y, z and RGBA; a vertex cut short by the
    // count fails the test and moves i to the end, so the outer loop stops.
    auto vertex = [&]() {
        FeedbackVertex v{};
        if (i + 7 > n) {
            ADD_FAILURE() << "truncated feedback vertex";
            i = n;
            return v;
        }
        v.x = buffer[i];
        v.y = buffer[i + 1];
        v.z = buffer[i + 2];
        v.r = buffer[i + 3];
        v.g = buffer[i + 4];
        v.b = buffer[i + 5];
        v.a = buffer[i + 6];
        i += 7;
        return v;
    };
    while (i < n) {
        // Tokens are stored as floats in the buffer and converted back to compare with the GL
        // token constants.
        const GLint token = static_cast<GLint>(buffer[i++]);
        FeedbackPrimitive p{};
        switch (token) {
        case GL_POINT_TOKEN:
            p.kind = FeedbackPrimitive::Point;
            p.vertices.push_back(vertex());
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            p.kind = token == GL_LINE_TOKEN ? FeedbackPrimitive::Line : FeedbackPrimitive::LineReset;
            p.vertices.push_back(vertex());
            p.vertices.push_back(vertex());
            break;
        case GL_POLYGON_TOKEN: {
            p.kind = FeedbackPrimitive::Polygon;
            // A polygon token is followed by its vertex count; a count missing at the buffer's end
            // gives an empty polygon.
            const int vertices = i < n ? static_cast<int>(buffer[i++]) : 0;
            for (int k = 0; k < vertices && i < n; ++k)
                p.vertices.push_back(vertex());
            break;
        }
        case GL_BITMAP_TOKEN:
            p.kind = FeedbackPrimitive::Bitmap;
            p.vertices.push_back(vertex());
            break;
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            p.kind = token == GL_DRAW_PIXEL_TOKEN ? FeedbackPrimitive::DrawPixel
                                                  : FeedbackPrimitive::CopyPixel;
            p.vertices.push_back(vertex());
            break;
        case GL_PASS_THROUGH_TOKEN:
            p.kind = FeedbackPrimitive::PassThrough;
            // A pass-through token carries one float, the value given to glPassThrough, and no
            // vertex.
            p.value = i < n ? buffer[i++] : 0.0f;
            break;
        default:
            // An unknown token means the parser has lost its place in the stream; the primitives
            // parsed so far are returned.
            ADD_FAILURE() << "unknown feedback token " << token;
            return out;
        }
        out.push_back(std::move(p));
    }
    return out;
}

size_t CountKind(const std::vector<FeedbackPrimitive> &primitives, FeedbackPrimitive::Kind kind)
{
    size_t count = 0;
    for (const FeedbackPrimitive &p : primitives)
        count += p.kind == kind;
    return count;
}

std::array<int, 4> Pixels::At(int x, int y) const
{
    // Rows are width * 4 bytes with no padding, because ReadPixels reads with a pack alignment of
    // 1; for width 64, pixel (2, 1) starts at (64 + 2) * 4 = 264.
    const size_t o = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]};
}

Pixels ReadPixels()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Pixels p;
    p.width = viewport[2];
    p.height = viewport[3];
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    // The pack alignment is changed inside a pushed client-attribute group, so the caller's
    // pixel-store state comes back afterwards; alignment 1 keeps rows unpadded for any width.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Finishes all queued drawing before the picture is read.
    glFinish();
    glReadPixels(viewport[0], viewport[1], p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.rgba.data());
    glPopClientAttrib();
    return p;
}

Korvane::HeadlessGlContext &GlTest::Context()
{
    // Made once per test program (a context costs a quarter of a second) and
    // never torn down: unloading the driver at exit would hide the origin of
    // its own remaining allocations from the leak checker.
    static Korvane::HeadlessGlContext *context = new Korvane::HeadlessGlContext(Size, Size);
    // A heap object behind a function-local static pointer: made on first use, and no destructor
    // runs for it at exit.
    return *context;
}

void GlTest::SetUp()
{
    Korvane::HeadlessGlContext &context = Context();
    // A failed ASSERT returns from SetUp, and gtest then does not run the test body.
    ASSERT_TRUE(context.IsValid()) << context.Error();
    ASSERT_TRUE(context.MakeCurrent()) << context.Error();
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drains every pending error flag, including any left by context creation, so TearDown's check
    // sees only errors from this test's drawing.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GlTextTest::SetUp()
{
    GlTest::SetUp();
    // A fatal failure in GlTest::SetUp only returned from that call, so it is checked here before
    // going further.
    if (HasFatalFailure())
        return;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "bitmap fonts need an X display (run under xvfb-run)";
    // With a display at hand, failing to use it is a fault, not a skip.
    ASSERT_TRUE(EnsureGlutInitialised()) << "freeglut could not use DISPLAY=" << display;
}

void GlTest::TearDown()
{
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "drawing left a GL error";
    // Leave the shared context clean for the next test.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glLineWidth(1.0f);
    glColor4f(1, 1, 1, 1);
    // Unbinding the texture keeps the next test from drawing with one this test left bound.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace KvTest
