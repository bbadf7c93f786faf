// Regression checks of rendered pictures: a rendering compared pixel by pixel
// with a golden picture, within a tolerance, and a picture of where they
// differ for a person to look at.
#pragma once

#include <cstdint>

#include "pngwriter.h"

namespace Korvane {

struct ImageComparison {
    bool sameSize = false;
    std::int64_t pixels = 0;           // pixels compared (0 when the sizes differ)
    std::int64_t differing = 0;        // pixels with any difference at all
    std::int64_t beyondTolerance = 0;  // pixels with a channel differing by more than the tolerance
    int largest = 0;                   // the largest difference of one channel, 0 to 255
    bool Within() const { return sameSize && beyondTolerance == 0; }
};

// Compares two pictures of the same number of channels. `tolerance` is the
// largest difference of one channel allowed in a pixel.
ImageComparison CompareImages(const RgbImage &actual, const RgbImage &golden, int tolerance);

// An RGB picture the size of `actual` that shows where the two differ: a
// pixel beyond the tolerance is red, brighter the larger its difference
// (128 to 255); one that differs within the tolerance is dark yellow; one
// equal in every channel is the rendering's own brightness dimmed to a
// quarter, so that the effect's shape stays recognisable. Both pictures must
// have the same size and channels.
RgbImage MakeDiffImage(const RgbImage &actual, const RgbImage &golden, int tolerance);

}  // namespace Korvane
