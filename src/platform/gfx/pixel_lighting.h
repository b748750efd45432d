#pragma once
// Private to the gfx service: the uniforms of the program that lights per pixel
// (RenderState::PixelLighting, see types.h), worked out from the device state without GL, the
// same for both GL devices.

#include <cstdint>

#include "platform/gfx/device_state.h"

namespace gfx::pixel {

// What the program's uniforms hold, by group; each group is sent whole when it differs.
struct Transforms {
    Matrix projection, modelview;
    float normalMatrix[9] = {};
};
// The enabled lights, packed from the first, in view space.
struct Lights {
    int count = 0;
    // w 1: the position; w 0: the unit direction towards a directional light.
    float position[kMaxLights][4] = {};
    // The unit direction a spot shines to; w 1 for a spot, 0 for other lights.
    float spot[kMaxLights][4] = {};
    // cos(phi / 2), cos(theta / 2), 1 / range (0: no range window).
    float shape[kMaxLights][3] = {};
    float diffuse[kMaxLights][3] = {}, specular[kMaxLights][3] = {};
};
struct Surface {
    float diffuse[4] = {}, ambient[3] = {}, specular[3] = {}, emissive[3] = {};
    float power = 0;
    float sceneAmbient[3] = {};
};
// Stage 1 is drawn only as an Add of its texture to what stage 0 made.
struct Stages {
    int addsTexture1 = 0;
};
struct AlphaTest {
    int function = 8;  // Compare::Always when the test is off
    float reference = 0;
};
struct Uniforms {
    Transforms transforms;
    Lights lights;
    Surface surface;
    Stages stages;
    AlphaTest alphaTest;
};

// True when the next draw is lit per pixel: PixelLighting and Lighting on, transformed vertices
// with normals.
bool drawsPerPixel(const DeviceState& state);
// The uniforms of such a draw on a back buffer of `width` × `height`.
void uniformsFor(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                 Uniforms& out);

}  // namespace gfx::pixel
