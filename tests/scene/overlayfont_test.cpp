// The overlay's text drawn from its glyph texture must be the very picture
// GLUT's bitmaps draw, leave the scene it borrowed a corner of as it was,
// and fall back to GLUT wherever the texture cannot be made or used.
#include "overlayfont.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "glcapture.h"
#include "headlessgl.h"
#include "math/kvgldraw.h"

namespace {

using KvTest::FeedbackPrimitive;

constexpr int Width = 400;
constexpr int Height = 200;

class OverlayFontTest : public KvTest::GlTextTest {
protected:
    void SetUp() override
    {
        KvTest::GlTextTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The shared context is too small to lend the glyphs a corner.
        static Korvane::HeadlessGlContext *big = new Korvane::HeadlessGlContext(Width, Height);
        ASSERT_TRUE(big->IsValid()) << big->Error();
        ASSERT_TRUE(big->MakeCurrent()) << big->Error();
        m_bBig = true;
        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        if (m_bBig) {
            m_Font.Release();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "drawing left a GL error";
            ASSERT_TRUE(Context().MakeCurrent());
        }
        KvTest::GlTextTest::TearDown();
    }

    // A scene behind the text that no two neighbouring pixels share: were
    // anything of it lost or moved, the pictures would differ.
    static void DrawBackground()
    {
        std::vector<unsigned char> pattern(static_cast<std::size_t>(Width) * Height * 4);
        unsigned int state = 12345;
        for (unsigned char &byte : pattern) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<unsigned char>((state >> 16) & 0x7f);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, Width, 0, Height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2i(0, 0);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
        glPopClientAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }

    static std::vector<unsigned char> Picture(const std::function<void()> &drawText)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawBackground();
        drawText();
        return KvTest::ReadPixels().rgba;
    }

    // Every printable character, on three lines that fit the width.
    static const std::array<std::string, 3> &Lines()
    {
        static const std::array<std::string, 3> lines = [] {
            std::array<std::string, 3> out;
            for (int c = COverlayFont::FirstChar; c <= COverlayFont::LastChar; ++c)
                out[static_cast<std::size_t>((c - COverlayFont::FirstChar) / 32)] += static_cast<char>(c);
            return out;
        }();
        return lines;
    }

    COverlayFont m_Font;
    bool m_bBig = false;
};

TEST_F(OverlayFontTest, EveryPrintableCharacterLooksAsGlutDrawsIt)
{
    const struct {
        float x, y, r, g, b;
    } places[] = {{10, 19, 1, 1, 1}, {10, 35, 1, 0.85f, 0.4f}, {133, 170, 0.3f, 0.6f, 1}};
    auto drawWith = [&](const std::function<void(float, float, float, float, float, const char *)> &text) {
        return Picture([&] {
            for (std::size_t i = 0; i < Lines().size(); ++i)
                text(places[i].x, places[i].y, places[i].r, places[i].g, places[i].b, Lines()[i].c_str());
        });
    };
    const std::vector<unsigned char> glut = drawWith(DrawScreenTextColor);
    // The first line makes the texture, the rest use it; then all of them do.
    for (int round = 0; round < 2; ++round) {
        const std::vector<unsigned char> font = drawWith(
            [this](float x, float y, float r, float g, float b, const char *text) { m_Font.Draw(x, y, r, g, b, text); });
        ASSERT_TRUE(m_Font.IsBuilt());
        ASSERT_EQ(font.size(), glut.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < font.size(); ++i)
            differing += font[i] != glut[i];
        EXPECT_EQ(differing, 0u) << "round " << round;
    }
    // Lit pixels at all: a picture of nothing would match nothing drawn.
    const std::vector<unsigned char> bare = Picture([] {});
    EXPECT_NE(bare, glut);
}

TEST_F(OverlayFontTest, TextWithAFallbackIsDrawnByGlut)
{
    // In feedback mode no pixel can be copied: the bitmaps are recorded and
    // no texture is made.
    const auto feedback = KvTest::CaptureFeedback([this] { m_Font.Draw(10, 19, 1, 1, 1, "Particles"); });
    EXPECT_EQ(KvTest::CountKind(feedback, FeedbackPrimitive::Bitmap), 9u);
    EXPECT_FALSE(m_Font.IsBuilt());

    // A viewport smaller than the texture has no corner to lend.
    glViewport(0, 0, 200, 100);
    EXPECT_EQ(Picture([this] { m_Font.Draw(10, 19, 1, 1, 1, "small"); }),
              Picture([] { DrawScreenTextColor(10, 19, 1, 1, 1, "small"); }));
    EXPECT_FALSE(m_Font.IsBuilt());
    glViewport(0, 0, Width, Height);

    // Characters beyond printable ASCII stay GLUT's, even once the texture exists.
    m_Font.Draw(10, 19, 1, 1, 1, "x");
    ASSERT_TRUE(m_Font.IsBuilt());
    const char *accented = "caf\xe9 12";
    EXPECT_EQ(Picture([&] { m_Font.Draw(20, 50, 1, 1, 1, accented); }),
              Picture([&] { DrawScreenTextColor(20, 50, 1, 1, 1, accented); }));
    EXPECT_EQ(KvTest::CountKind(KvTest::CaptureFeedback([&] { m_Font.Draw(20, 50, 1, 1, 1, accented); }),
                                FeedbackPrimitive::Bitmap),
              7u);
    // Null draws nothing.
    EXPECT_TRUE(KvTest::CaptureFeedback([this] { m_Font.Draw(20, 50, 1, 1, 1, nullptr); }).empty());
}

TEST_F(OverlayFontTest, DrawingLeavesTheStateAsItFoundIt)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    std::array<float, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    for (int round = 0; round < 2; ++round) {  // building, then drawing from the texture
        m_Font.Draw(10, 19, 1, 1, 1, "Particles: 12 / 500");
        EXPECT_TRUE(m_Font.IsBuilt());
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint binding = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, 0);
        std::array<float, 4> colour{};
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        EXPECT_FLOAT_EQ(colour[2], 0.3f);
        std::array<float, 16> after{};
        glGetFloatv(GL_PROJECTION_MATRIX, after.data());
        EXPECT_EQ(projection, after);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], Width);
    }
}

TEST_F(OverlayFontTest, ReleaseFreesTheTextureAndTheNextDrawMakesItAgain)
{
    m_Font.Draw(10, 19, 1, 1, 1, "a");
    ASSERT_TRUE(m_Font.IsBuilt());
    const unsigned int texture = m_Font.Texture();
    EXPECT_TRUE(glIsTexture(texture));
    m_Font.Release();
    EXPECT_FALSE(m_Font.IsBuilt());
    EXPECT_FALSE(glIsTexture(texture));
    m_Font.Release();  // twice is harmless
    m_Font.Draw(10, 19, 1, 1, 1, "a");
    EXPECT_TRUE(m_Font.IsBuilt());
}

}  // namespace
