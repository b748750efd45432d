#pragma once
// Private to the gfx service: the OpenGL ES 3 device's state as the uniforms of its program
// (gles_shaders.cpp), worked out from the device state without GL.

#include <cstdint>

#include "platform/gfx/device_state.h"

namespace gfx::gles {

// What the program's uniforms hold, by group; each group is sent whole when it differs.
struct Transforms {
    Matrix projection, modelview;
    float normalMatrix[9] = {};
};
struct Lighting {
    int enabled = 0, normalize = 0, localViewer = 0, vertexSpecular = 0;
    float sceneAmbient[3] = {};
};
struct Lights {
    int count = 0;
    float position[kMaxLights][4] = {}, spot[kMaxLights][4] = {};
    float attenuation[kMaxLights][3] = {}, ambient[kMaxLights][3] = {};
    float diffuse[kMaxLights][3] = {}, specular[kMaxLights][3] = {};
};
struct Surface {
    float diffuse[4] = {}, ambient[3] = {}, specular[3] = {}, emissive[3] = {};
    float power = 0;
};
struct Texturing {
    int generate[kStageCount] = {};
    Matrix matrix[kStageCount];
};
struct Uniforms {
    Transforms transforms;
    Lighting lighting;
    Lights lights;
    Surface surface;
    Texturing texturing;
    float alphaRef = 0;
};

// What a program is made for: the live stages' operations and arguments (zero past `count`) and
// the alpha comparison, constants of its fragment shader.
struct Stages {
    int count = 0;
    int color[kStageCount][3] = {}, alpha[kStageCount][3] = {};
    int alphaFunc = 0;
};

// The uniforms a draw needs: pre-transformed vertices (`screenSpace`) with the back buffer's
// size, or the world, view and projection with the lights and the material; and the program.
void uniformsFor(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                 bool screenSpace, Uniforms& out, Stages& program);

}  // namespace gfx::gles
