// Comparing a snapshot with its reference, channel by channel, and the diff
// image that shows where they part.
#pragma once

#include "window_capture.h"

struct ImageDifference {
    long pixelsOverTolerance = 0;  // pixels with a channel further apart than the tolerance; every
                                   // pixel that only one of the two images has counts
    int maximumDelta = 0;          // the largest channel difference over the pixels both have
    bool sameSize = true;
};

//! Compares actual with reference; when diff is given it receives an image the size of both
//! together: pixels over the tolerance in magenta, the others as the reference dimmed to grey.
ImageDifference compareImages(const WindowImage& actual, const WindowImage& reference, int tolerance,
                              WindowImage* diff = nullptr);
