#pragma once
// Private to the gfx service: the compatibility-profile OpenGL device, on GL's fixed-function
// pipeline; draws lit per pixel use a GLSL program (pixel_program.h) instead.
// setStateCaching(false) sends everything every time, to check the difference logic.

#include <array>
#include <memory>

#include "platform/gfx/gl_device_base.h"
#include "platform/gfx/pixel_program.h"

namespace gfx {

class GlDevice : public GlDeviceBase {
  public:
    using GlDeviceBase::GlDeviceBase;
    ~GlDevice() override;
    // Builds the back buffer and sends the defaults; false with `error` when GL lacks a
    // feature.
    bool start(std::string& error);

  private:
    struct Sent;

    bool prepareDraw(std::uint32_t baseVertex, std::uint32_t firstVertex,
                     std::uint32_t vertexCount) override;
    void drawElements(unsigned mode, std::uint32_t count, unsigned indexType,
                      std::uintptr_t offset) override;
    const void* texelsToSend(const GlTexture& texture, std::uint32_t level, std::uint32_t firstRow,
                             std::uint32_t rowCount, gl::TextureFormat& format) override;
    void sendDepthRange(float nearZ, float farZ) override;
    void sendClearDepth(float z) override;

    void sendRenderStates();
    void sendTransforms(bool screenSpace);
    void sendLighting(bool screenSpace);
    void sendStages(bool screenSpace);
    bool sendVertexArrays(std::uint32_t firstVertex, std::uint32_t vertexCount);
    // The per-pixel program for a draw lit per pixel (PixelLighting), GL's own pipeline for
    // the others.
    void useProgram(bool perPixel);
    // The per-pixel program is made at the first draw lit per pixel: compiling GLSL costs
    // milliseconds of every start-up, and 3DS scenes never use it. False, after one message,
    // when GL refuses it; such draws are then skipped.
    bool pixelProgramReady();
    void sendPixelLighting();

    std::unique_ptr<Sent> sent = std::make_unique<Sent>();
    pixel::Program pixelProgram;
    enum class PixelProgramState { Unmade, Ready, Refused };
    PixelProgramState pixelProgramState = PixelProgramState::Unmade;
    pixel::Uniforms wantedPixel;
};

// What GL was last sent of the fixed-function state (per device: GL state belongs to its
// context).
struct GlDevice::Sent {
    // Transforms: which space the last draw was in, and the matrices GL holds.
    int space = -1;  // 0 world, 1 screen
    Matrix modelview, projection;
    Matrix textureMatrix[kStageCount];
    // Lighting.
    bool lighting = false;
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    Matrix lightView;
    Material material;
    std::uint32_t materialSpecular = 0;
    bool colorSum = false;
    // Stages and vertex arrays.
    bool unitEnabled[kStageCount] = {};
    std::array<std::uint32_t, static_cast<int>(StageSlot::Count)> stage[kStageCount]{};
    int texGen[kStageCount] = {};  // 0 none, else the TexCoordIndex generation bits
    bool perPixel = false;         // the per-pixel program is in use
    // Per-pixel draws have skipped sending everything of the fixed-function state.
    bool fixedStale = false;
};

}  // namespace gfx
