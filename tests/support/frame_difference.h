#pragma once
// How far one picture is from another, and the tolerance the golden frames use: it survives
// another rasterizer (a Mesa version, the shader device, WebGL on SwiftShader) but not a wrong
// picture. The mean difference must stay small and few pixels may differ much.

#include "platform/gfx/image_file.h"

namespace testing_support {

struct FrameDifference {
    double mean = 0;      // per colour channel, 0 to 255
    double farShare = 0;  // share of pixels with a colour channel off by more than 48
};

// Both pictures of the same size; alpha is not compared.
FrameDifference compareFrames(const gfx::DecodedImage& a, const gfx::DecodedImage& b);

constexpr double kGoldenMeanBound = 2.0;
constexpr double kGoldenFarShareBound = 0.01;

inline bool withinGoldenTolerance(const FrameDifference& d) {
    return d.mean < kGoldenMeanBound && d.farShare < kGoldenFarShareBound;
}

}  // namespace testing_support
