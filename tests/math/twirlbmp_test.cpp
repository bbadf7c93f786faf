// The shipped default particle texture: a 24-bit uncompressed bottom-up BMP
// of power-of-two size whose swirl fades to black (transparent when added).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t Le32(const std::vector<unsigned char> &d, size_t at)
{
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

uint16_t Le16(const std::vector<unsigned char> &d, size_t at)
{
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

TEST(DefaultTexture, TwirlIsASmallSwirlFadingToBlack)
{
    std::ifstream file(KORVANE_SOURCE_DIR "/Data/Textures/twirl.bmp", std::ios::binary);
    ASSERT_TRUE(file) << "Data/Textures/twirl.bmp is missing";
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
    ASSERT_GE(d.size(), 54u);
    EXPECT_EQ(d[0], 'B');
    EXPECT_EQ(d[1], 'M');
    EXPECT_EQ(Le32(d, 2), d.size());
    const uint32_t offset = Le32(d, 10);
    EXPECT_EQ(Le32(d, 14), 40u);  // BITMAPINFOHEADER
    const auto width = static_cast<int32_t>(Le32(d, 18));
    const auto height = static_cast<int32_t>(Le32(d, 22));
    EXPECT_EQ(Le16(d, 26), 1);   // planes
    EXPECT_EQ(Le16(d, 28), 24);  // bits per pixel
    EXPECT_EQ(Le32(d, 30), 0u);  // uncompressed
    ASSERT_TRUE(PowerOfTwo(width)) << width;
    ASSERT_TRUE(PowerOfTwo(height)) << height;  // positive: bottom row first
    EXPECT_LE(width, 128);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(d.size(), offset + stride * height);

    auto level = [&](int x, int y) {
        const size_t at = offset + y * stride + x * 3;
        // Grey: the particle's own colour tints it.
        EXPECT_EQ(d[at], d[at + 1]);
        EXPECT_EQ(d[at], d[at + 2]);
        return static_cast<int>(d[at]);
    };
    for (int i = 0; i < width; ++i) {
        EXPECT_EQ(level(i, 0), 0);
        EXPECT_EQ(level(i, height - 1), 0);
    }
    for (int j = 0; j < height; ++j) {
        EXPECT_EQ(level(0, j), 0);
        EXPECT_EQ(level(width - 1, j), 0);
    }
    EXPECT_GT(level(width / 2, height / 2), 200);
    // A swirl, not a round blob: around a circle the brightness rises and falls.
    int lo = 255, hi = 0;
    for (int a = 0; a < 360; a += 5) {
        const double r = 0.4 * width / 2, t = a * 3.14159265358979 / 180;
        const int v = level(static_cast<int>(width / 2 + r * std::cos(t)),
                            static_cast<int>(height / 2 + r * std::sin(t)));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi - lo, 100);
}
