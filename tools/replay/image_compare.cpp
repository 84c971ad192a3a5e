/*
 * Compares two RGB images over the area of the larger width and the larger height, counting pixels
 * where any channel differs by more than the tolerance and keeping the largest channel difference
 * seen. When a diff image is given, it is resized to that area and each pixel is written as
 * magenta or as the reference dimmed to grey.
 */
#include "image_compare.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint8_t kMarked[3] = {255, 0, 255};

}  // namespace

ImageDifference compareImages(const WindowImage& actual, const WindowImage& reference, int tolerance,
                              WindowImage* diff) {
    ImageDifference result;
    result.sameSize = actual.width == reference.width && actual.height == reference.height;
    // The walk covers the union of the two sizes: a 10x8 actual against an 8x10 reference is
    // walked as 10x10, and the pixels that only one image has count as over without touching
    // maximumDelta.
    const int width = std::max(actual.width, reference.width), height = std::max(actual.height, reference.height);
    if (diff) {
        diff->width = width;
        diff->height = height;
        diff->rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inActual = x < actual.width && y < actual.height;
            const bool inReference = x < reference.width && y < reference.height;
            bool over = !inActual || !inReference;
            // Both offsets are computed for every pixel but are read only when both images hold
            // it.
            const size_t a = (static_cast<size_t>(y) * static_cast<size_t>(actual.width) + static_cast<size_t>(x)) * 3;
            const size_t r =
                (static_cast<size_t>(y) * static_cast<size_t>(reference.width) + static_cast<size_t>(x)) * 3;
            if (!over) {
                for (size_t c = 0; c < 3; ++c) {
                    const int delta = std::abs(int{actual.rgb[a + c]} - int{reference.rgb[r + c]});
                    result.maximumDelta = std::max(result.maximumDelta, delta);
                    over = over || delta > tolerance;
                }
            }
            if (over) ++result.pixelsOverTolerance;
            if (!diff) continue;
            uint8_t* out = diff->rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            if (over) {
                std::copy(kMarked, kMarked + 3, out);
            } else {
                // The weights 30, 59 and 11 sum to 100, so dividing by 400 gives a quarter of the
                // luminance: white becomes 255*100/400 = 63.
                const int grey = (reference.rgb[r] * 30 + reference.rgb[r + 1] * 59 + reference.rgb[r + 2] * 11) / 400;
                std::fill(out, out + 3, static_cast<uint8_t>(grey));
            }
        }
    }
    return result;
}
