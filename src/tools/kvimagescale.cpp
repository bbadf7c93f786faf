// The power-of-two scaler of the image loader.
#include "kvimagescale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace Korvane::Image {

// Rounds down to a power of two: 300 gives 256, and a side that already is one, such as 256, stays
// as it is.
std::int32_t PowerOfTwoBelow(std::int32_t side)
{
    return static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(side)));
}

// GLU's steps: samples widened to 16 bits (v * 257), each output pixel the
// area-weighted mean of the input it covers, in GLU's own single-precision
// arithmetic, then narrowed back to 8 bits.
void ScaleRgbaLikeGlu(const unsigned char *in, int widthIn, int heightIn, unsigned char *out,
                      int widthOut, int heightOut)
{
    // Input pixels per output pixel on each axis; shrinking 300 rows to 256 gives 1.171875.
    const float convy = static_cast<float>(heightIn) / heightOut;
    const float convx = static_cast<float>(widthIn) / widthOut;
    const float halfconvx = convx / 2;
    const float halfconvy = convy / 2;
    for (int i = 0; i < heightOut; ++i) {
        const float centreY = static_cast<float>(convy * (i + 0.5));
        float lowy, highy;
        // Shrinking takes a box one conv wide around the output pixel's centre; enlarging or
        // keeping the size takes a box one input pixel wide. For 300 to 256, row 0 has centre
        // 0.5859375 and covers 0 to 1.171875.
        if (heightIn > heightOut) {
            highy = centreY + halfconvy;
            lowy = centreY - halfconvy;
        } else {
            highy = static_cast<float>(centreY + 0.5);
            lowy = static_cast<float>(centreY - 0.5);
        }
        for (int j = 0; j < widthOut; ++j) {
            const float centreX = static_cast<float>(convx * (j + 0.5));
            float lowx, highx;
            if (widthIn > widthOut) {
                highx = centreX + halfconvx;
                lowx = centreX - halfconvx;
            } else {
                highx = static_cast<float>(centreX + 0.5);
                lowx = static_cast<float>(centreX - 0.5);
            }
            float totals[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float area = 0.0f;
            float y = lowy;
            // The box is walked one input row, then one input column, at a time; only the first
            // and last are partly covered, and their share is the weight.
            int yint = static_cast<int>(std::floor(y));
            while (y < highy) {
                // Adding heightIn wraps a box that reaches past an edge to the opposite side:
                // enlarging 2 rows to 4, row 0 spans -0.25 to 0.75 and so takes a quarter of input
                // row 1.
                const int yindex = (yint + heightIn) % heightIn;
                const float ypercent = highy < yint + 1 ? highy - y : yint + 1 - y;
                float x = lowx;
                int xint = static_cast<int>(std::floor(x));
                while (x < highx) {
                    const int xindex = (xint + widthIn) % widthIn;
                    const float xpercent = highx < xint + 1 ? highx - x : xint + 1 - x;
                    const float percent = xpercent * ypercent;
                    area += percent;
                    const unsigned char *p =
                        in + (static_cast<size_t>(yindex) * widthIn + xindex) * 4;
                    for (int k = 0; k < 4; ++k)
                        totals[k] += static_cast<unsigned short>(p[k] * 257) * percent;
                    ++xint;
                    x = static_cast<float>(xint);
                }
                ++yint;
                y = static_cast<float>(yint);
            }
            unsigned char *q = out + (static_cast<size_t>(i) * widthOut + j) * 4;
            for (int k = 0; k < 4; ++k) {
                // The weighted sum is divided by the area covered, with 0.5 added before the
                // division; the result is capped at 65535 and its high byte kept, so 65535 gives
                // 255.
                const auto wide =
                    static_cast<unsigned short>(std::min((totals[k] + 0.5) / area, 65535.0));
                q[k] = static_cast<unsigned char>(wide >> 8);
            }
        }
    }
}

}  // namespace Korvane::Image
