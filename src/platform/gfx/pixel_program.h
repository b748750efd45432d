#pragma once
// Private to the gfx service: the program that lights per pixel on a GL device (made once, when
// the device starts), with the uniforms it was last sent. The device's context must be current
// for every call.
//
//   pixel::Program program;
//   if (!program.make(pixel::kVertexPreludeEs, pixel::kFragmentPreludeEs, error)) ...
//   glUseProgram(program.name());  counted.stateChanges += program.send(uniforms, false);

#include <string>

#include "platform/gfx/pixel_lighting.h"

namespace gfx::pixel {

class Program {
  public:
    // Builds it after the device's preludes (pixel_shaders.h) and leaves it the current
    // program; false with `error`.
    bool make(const char* vertexPrelude, const char* fragmentPrelude, std::string& error);
    // Deletes the program.
    void release();
    unsigned name() const { return program; }
    // Sends the groups of `wanted` that differ from what it was last sent (every group the first
    // time or with `everything`); it must be the current program. The number of groups sent.
    int send(const Uniforms& wanted, bool everything);

  private:
    struct Locations {
        int projection, modelview, normalMatrix;
        int lightCount, lightPosition, lightSpot, lightShape, lightDiffuse, lightSpecular;
        int materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower;
        int sceneAmbient, addTexture1, alphaFunc, alphaRef;
    };
    unsigned program = 0;
    Locations locations{};
    Uniforms sent;
    bool sentOnce = false;
};

}  // namespace gfx::pixel
