/*
 * Reduces two pictures to a mean colour difference and a share of clearly wrong pixels.
 */
#include "support/frame_difference.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

FrameDifference compareFrames(const gfx::DecodedImage& a, const gfx::DecodedImage& b) {
    FrameDifference d;
    // Four bytes make a pixel, and the shorter picture sets the count.
    const size_t pixels = std::min(a.texels.size(), b.texels.size()) / 4;
    if (pixels == 0) {
        return d;
    }
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(a.texels[i * 4 + c] - b.texels[i * 4 + c]);
            sum += delta;
            worst = std::max(worst, delta);
        }
        // Judged by the worst channel; a difference of exactly 48 does not count.
        far += worst > 48;
    }
    d.mean = sum / (pixels * 3.0);
    d.farShare = static_cast<double>(far) / pixels;
    return d;
}

}  // namespace testing_support
