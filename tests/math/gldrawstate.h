// Test helpers for the overlays' promises: matrices read back from GL, and a
// snapshot of the attribute state the overlays change and must restore.
#pragma once

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>

namespace KvTest {

using Matrix = std::array<GLfloat, 16>;

// Reads all 16 floats of the queried matrix; GL returns them column-major, so the translation
// lands in elements 12 to 14, and a query GL rejects leaves the value-initialised zeros.
inline Matrix GetMatrix(GLenum which)
{
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

// Starts at 0 so that a query GL rejects yields 0 rather than an indeterminate value.
inline GLint GetInt(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

// The tolerance is absolute, so an entry such as 2/96 ≈ 0.020833 from PixelOrtho(96, 40) must
// still match to within 1e-6; each element that differs is reported with its index.
inline void ExpectMatrix(const Matrix &got, const Matrix &want)
{
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6f) << "matrix element " << i;
}

// The identity is symmetric, so it reads the same column-major or row-major.
inline void ExpectIdentity(const Matrix &got)
{
    ExpectMatrix(got, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// glOrtho(0, width, height, 0, 0, 1), column-major.
inline Matrix PixelOrtho(double width, double height)
{
    // Traced from glOrtho with l = 0, r = width, b = height, t = 0, n = 0, f = 1: 2/(r-l) =
    // 2/width, 2/(t-b) = -2/height, -2/(f-n) = -2, and translations -(r+l)/(r-l) = -1,
    // -(t+b)/(t-b) = 1, -(f+n)/(f-n) = -1.
    return {static_cast<GLfloat>(2.0 / width), 0, 0, 0,
            0, static_cast<GLfloat>(-2.0 / height), 0, 0,
            0, 0, -2, 0,
            -1, 1, -1, 1};
}

// Holds the enable flags, the blend, alpha and depth functions, the alpha reference, the current
// colour and the window raster position (x, y, z, w) as GL reports them.
struct StateSnapshot {
    bool lighting, blend, alphaTest, depthTest, texture2D, cullFace;
    GLint blendSrc, blendDst, alphaFunc, depthFunc;
    GLfloat alphaRef;
    std::array<GLfloat, 4> colour, rasterPosition;
};

inline StateSnapshot TakeSnapshot()
{
    StateSnapshot s{};
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.blend = glIsEnabled(GL_BLEND);
    s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.blendSrc = GetInt(GL_BLEND_SRC);
    s.blendDst = GetInt(GL_BLEND_DST);
    s.alphaFunc = GetInt(GL_ALPHA_TEST_FUNC);
    s.depthFunc = GetInt(GL_DEPTH_FUNC);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
    // The raster position moves whenever bitmap text is drawn, which is why ExpectSameState can
    // leave it out.
    glGetFloatv(GL_CURRENT_RASTER_POSITION, s.rasterPosition.data());
    return s;
}

// Two opposite settings of everything the overlays switch, neither of them
// GL's defaults, with a raster position away from the overlays' own.
inline void SetUnusualState(bool variant)
{
    // Neither branch resets what the other one enabled (GL_TEXTURE_2D, GL_CULL_FACE), so a caller
    // running both variants disables those two between rounds.
    if (variant) {
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    // Every call from here on differs from GL's defaults, which are ONE/ZERO blending, ALWAYS with
    // reference 0, LESS depth, and colour (1, 1, 1, 1).
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_LESS, 0.75f);
    glDepthFunc(GL_LEQUAL);
    glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
    glRasterPos2f(0.25f, -0.5f);
}

// With rasterPosition false, every field except the raster position is compared. EXPECT rather
// than ASSERT lets all mismatches show in one run.
inline void ExpectSameState(const StateSnapshot &got, const StateSnapshot &want,
                            bool rasterPosition)
{
    EXPECT_EQ(got.lighting, want.lighting);
    EXPECT_EQ(got.blend, want.blend);
    EXPECT_EQ(got.alphaTest, want.alphaTest);
    EXPECT_EQ(got.depthTest, want.depthTest);
    EXPECT_EQ(got.texture2D, want.texture2D);
    EXPECT_EQ(got.cullFace, want.cullFace);
    EXPECT_EQ(got.blendSrc, want.blendSrc);
    EXPECT_EQ(got.blendDst, want.blendDst);
    EXPECT_EQ(got.alphaFunc, want.alphaFunc);
    EXPECT_EQ(got.depthFunc, want.depthFunc);
    EXPECT_FLOAT_EQ(got.alphaRef, want.alphaRef);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(got.colour[i], want.colour[i]) << "colour " << i;
    if (!rasterPosition)
        return;
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(got.rasterPosition[i], want.rasterPosition[i]) << "raster " << i;
}

}  // namespace KvTest
