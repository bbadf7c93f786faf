// The overlays where freeglut cannot be used: this program takes DISPLAY
// away (or, with KORVANE_TEST_BAD_DISPLAY set, points it at a display that
// does not answer) before any test runs. Text must then draw no characters
// and the process must go on; freeglut itself would end it.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "glcapture.h"
#include "math/kvgldraw.h"

namespace {

class WithoutDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        const char *bad = std::getenv("KORVANE_TEST_BAD_DISPLAY");
        if (bad)
            setenv("DISPLAY", bad, 1);
        else
            unsetenv("DISPLAY");
    }
};

testing::Environment *const Environment = testing::AddGlobalTestEnvironment(new WithoutDisplay);

size_t Bitmaps(const std::function<void()> &draw)
{
    return KvTest::CountKind(KvTest::CaptureFeedback(draw), KvTest::FeedbackPrimitive::Bitmap);
}

}  // namespace

TEST(KvGlDrawNoDisplay, FreeglutIsNotInitialisedAndTheAnswerStaysNo)
{
    EXPECT_FALSE(EnsureGlutInitialised());
    EXPECT_FALSE(EnsureGlutInitialised());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
}

class KvGlDrawNoDisplayText : public KvTest::GlTest {};

TEST_F(KvGlDrawNoDisplayText, TextDrawsNoCharactersAndDoesNotEndTheProcess)
{
    EXPECT_EQ(Bitmaps([] { DrawScreenText(5, 10, "Hello"); }), 0u);
    EXPECT_EQ(Bitmaps([] { DrawScreenTextColor(5, 10, 1, 0, 0, "Hello"); }), 0u);
    EXPECT_EQ(Bitmaps([] { DrawScreenTextLarge(5, 10, 1, 0, 0, "Hello"); }), 0u);
    EXPECT_EQ(Bitmaps([] {
                  BeginOrtho2D();
                  DrawBitmapText(5, 10, GLUT_BITMAP_TIMES_ROMAN_24, "Hello");
                  EndOrtho2D();
              }),
              0u);
    // The raster position is still set, where the text would have started.
    DrawScreenText(5, 10, "Hello");
    GLfloat raster[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_FLOAT_EQ(raster[0], 5.0f);
    EXPECT_FLOAT_EQ(raster[1], 54.0f);
    // Nothing was drawn into the picture either.
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    for (unsigned char byte : pixels.rgba)
        ASSERT_EQ(byte, 0);
}
