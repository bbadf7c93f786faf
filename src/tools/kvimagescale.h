// Shrinking an RGBA image to the powers of two that textures want.
#pragma once

#include <cstdint>

namespace Korvane::Image {

// The largest power of two not above `side` (side at least 1).
std::int32_t PowerOfTwoBelow(std::int32_t side);

// Shrinks an RGBA image the way GLU's gluScaleImage does for unsigned bytes,
// so that the result is the same with or without an OpenGL context (GLU reads
// the pixel-store state from the current context and gets nothing without
// one).
void ScaleRgbaLikeGlu(const unsigned char *in, int widthIn, int heightIn, unsigned char *out,
                      int widthOut, int heightOut);

}  // namespace Korvane::Image
