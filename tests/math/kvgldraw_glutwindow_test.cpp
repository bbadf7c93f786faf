// Overlays in a program that runs GLUT itself: its own glutInit is used as it
// is, and a current GLUT window, not the viewport, sets the overlay's size.
// Its own program, because a GLUT window stays for the life of the process.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "capture.h"
#include "glcapture.h"
#include "gldrawstate.h"
#include "headlessgl.h"
#include "math/kvgldraw.h"

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <GL/glx.h>

TEST(KvGlDrawGlutWindow, OverlaySpansTheCurrentGlutWindowElseTheViewport)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "a GLUT window needs an X display (run under xvfb-run)";

    // A second glutInit would end the process: the program's own must be kept.
    static char name[] = "kvgldraw_glutwindow_test";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    KvTest::KeepGlDriverLoaded();
    glutInit(&argc, argv);
    ASSERT_TRUE(EnsureGlutInitialised());

    glutInitDisplayMode(GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(96, 40);
    const int window = glutCreateWindow("Korvane overlay test");
    ASSERT_NE(window, 0);
    glutDisplayFunc([] {});
    ASSERT_EQ(glutGetWindow(), window);
    ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), 96);
    ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 40);

    // A viewport unlike the window shows where the size comes from.
    glViewport(0, 0, 10, 10);
    BeginOrtho2D();
    KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX), KvTest::PixelOrtho(96, 40));
    EndOrtho2D();
    // Text goes to the GLUT window's own context.
    const auto primitives = KvTest::CaptureFeedback([] { DrawScreenText(0, 0, "ok"); });
    EXPECT_EQ(KvTest::CountKind(primitives, KvTest::FeedbackPrimitive::Bitmap), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Once no GLUT window is current, another context's viewport counts.
    glutDestroyWindow(window);
    ASSERT_EQ(glutGetWindow(), 0);
    // freeglut leaves its context current; another API's context (EGL) can
    // only be made current once it is released.
    glXMakeContextCurrent(glXGetCurrentDisplay(), None, None, nullptr);
    Korvane::HeadlessGlContext context(32, 32);
    ASSERT_TRUE(context.IsValid()) << context.Error();
    glViewport(0, 0, 32, 16);
    BeginOrtho2D();
    KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX), KvTest::PixelOrtho(32, 16));
    EndOrtho2D();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
