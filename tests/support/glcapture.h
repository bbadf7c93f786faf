// Test helpers that show what a piece of drawing code emitted: GL feedback
// mode gives the primitives with window coordinates and colours, and
// glReadPixels gives the picture. Both need a current context (GlTest below).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Korvane {
class HeadlessGlContext;
}

namespace KvTest {

struct FeedbackVertex {
    float x, y, z;     // window coordinates
    float r, g, b, a;  // colour
};

struct FeedbackPrimitive {
    enum Kind { Point, Line, LineReset, Polygon, Bitmap, DrawPixel, CopyPixel, PassThrough };
    Kind kind;
    std::vector<FeedbackVertex> vertices;  // PassThrough: none (its token is in `value`)
    float value = 0.0f;
};

// Runs `draw` once in feedback mode (GL_3D_COLOR) and returns the primitives.
// Fails the current test when the buffer overflows or the mode cannot be used.
std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()> &draw,
                                               size_t bufferFloats = 1 << 22);

// Counts primitives of one kind.
size_t CountKind(const std::vector<FeedbackPrimitive> &primitives, FeedbackPrimitive::Kind kind);

// The whole colour buffer as RGBA bytes, bottom row first (glReadPixels order).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::array<int, 4> At(int x, int y) const;
};
Pixels ReadPixels();

// Fixture for drawing tests: one headless context shared by the whole test
// program (made once, kept), a 64 x 64 viewport and default state per test.
class GlTest : public ::testing::Test {
public:
    static constexpr int Size = 64;

protected:
    void SetUp() override;
    void TearDown() override;
    static Korvane::HeadlessGlContext &Context();
};

// GlTest for code that draws bitmap text: skipped where no X display is set,
// failed where one is set and freeglut cannot use it.
class GlTextTest : public GlTest {
protected:
    void SetUp() override;
};

}  // namespace KvTest
