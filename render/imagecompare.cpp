// Pixel-by-pixel comparison of a rendering with its golden picture.
#include "imagecompare.h"

#include <algorithm>
#include <cstdlib>

namespace Korvane {

namespace {

// The largest difference of one channel between pixel i of both pictures.
int PixelDifference(const RgbImage &a, const RgbImage &b, std::size_t i)
{
    // Pixel i starts at byte i times channels; for example, pixel 5 of an RGBA picture starts at
    // byte 20. The widening to int makes the difference signed, so abs gives its size.
    const std::size_t at = i * static_cast<std::size_t>(a.channels);
    int largest = 0;
    for (int k = 0; k < a.channels; ++k)
        largest = std::max(largest, std::abs(static_cast<int>(a.rgb[at + k]) - b.rgb[at + k]));
    return largest;
}

bool Comparable(const RgbImage &a, const RgbImage &b)
{
    // The size check keeps PixelDifference from reading past either buffer: both must hold exactly
    // width x height x channels bytes.
    return a.width == b.width && a.height == b.height && a.channels == b.channels &&
           a.rgb.size() == b.rgb.size() &&
           a.rgb.size() == static_cast<std::size_t>(a.width) * a.height * a.channels;
}

}  // namespace

ImageComparison CompareImages(const RgbImage &actual, const RgbImage &golden, int tolerance)
{
    ImageComparison result;
    // Pictures that cannot be compared give all counts 0 and sameSize false, so Within() is false.
    if (!Comparable(actual, golden))
        return result;
    result.sameSize = true;
    const std::size_t pixels = static_cast<std::size_t>(actual.width) * actual.height;
    result.pixels = static_cast<std::int64_t>(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const int difference = PixelDifference(actual, golden, i);
        // Equal pixels count neither as differing nor toward the largest difference.
        if (difference == 0)
            continue;
        ++result.differing;
        if (difference > tolerance)
            ++result.beyondTolerance;
        result.largest = std::max(result.largest, difference);
    }
    return result;
}

RgbImage MakeDiffImage(const RgbImage &actual, const RgbImage &golden, int tolerance)
{
    RgbImage diff;
    if (!Comparable(actual, golden))
        return diff;
    diff.width = actual.width;
    diff.height = actual.height;
    diff.channels = 3;
    const std::size_t pixels = static_cast<std::size_t>(actual.width) * actual.height;
    diff.rgb.assign(pixels * 3, 0);
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char *out = &diff.rgb[i * 3];
        const int difference = PixelDifference(actual, golden, i);
        if (difference > tolerance) {
            // Here the difference runs from tolerance + 1 to 255, so red runs up to 255; a
            // difference of 40 gives 148, and 255 gives 255.
            out[0] = static_cast<unsigned char>(128 + difference / 2);
        } else if (difference > 0) {
            out[0] = 96;
            out[1] = 96;
        } else {
            const unsigned char *p = &actual.rgb[i * static_cast<std::size_t>(actual.channels)];
            // Integer luma weights of 299, 587 and 114 thousandths, read from the first three
            // channels only. White gives 255, dimmed to 63.
            const int brightness = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
            out[0] = out[1] = out[2] = static_cast<unsigned char>(brightness / 4);
        }
    }
    return diff;
}

}  // namespace Korvane
