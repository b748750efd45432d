/*
 * Implements the device interface on two members: the display mode, which fixes the back buffer's
 * size and format, and the state, which setters write and getters read. Scene, clear, present and
 * draw calls have empty bodies, so they need no particular order. A derived class can override a
 * setter, do its own work and forward to the one here to keep the state current.
 */
#pragma once
// A device that keeps its state and its buffers' memory and draws nothing: for benchmarks of
// the engine's own work and as the base of the recording device.

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"

namespace gfx {

class NullDevice : public Device {
  public:
    // The back buffer takes the mode's size and format.
    explicit NullDevice(const DisplayMode& displayMode);

    SurfaceDesc backBufferDesc() const override;
    DisplayMode displayMode() const override { return mode; }
    // True just for textures of a supported format whose usage asks for neither render target nor
    // depth stencil.
    bool checkDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const override;

    void beginScene() override {}
    void endScene() override {}
    void clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil) override {}
    void present() override {}

    // After a refused viewport, viewport() still returns the last accepted one.
    void setViewport(const Viewport& viewport) override;
    Viewport viewport() const override { return state.viewport; }
    void setTransform(TransformState which, const Matrix& matrix) override;
    Matrix transform(TransformState which) const override;
    void setMaterial(const Material& material) override { state.material = material; }
    Material material() const override { return state.material; }
    // Parameters and the enabled flag are stored apart: setLight does not switch a light on, and
    // disabling it keeps its parameters.
    void setLight(std::uint32_t index, const Light& light) override;
    void lightEnable(std::uint32_t index, bool enable) override;

    void setRenderState(RenderState which, std::uint32_t value) override;
    std::uint32_t renderState(RenderState which) const override { return state.get(which); }
    void setTextureStageState(std::uint32_t stage, TextureStageState which,
                              std::uint32_t value) override;
    std::uint32_t textureStageState(std::uint32_t stage, TextureStageState which) const override {
        return state.get(stage, which);
    }
    void setTexture(std::uint32_t stage, Texture* texture) override;

    void setVertexShader(std::uint32_t vertexFormat) override { state.vertexFormat = vertexFormat; }
    void setStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
    void setIndices(IndexBuffer* buffer, std::uint32_t baseVertex) override;
    // The arguments are not compared with the bound buffers, so a range beyond their end goes
    // unnoticed.
    void drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                       std::uint32_t primitiveCount) override {}
    void drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t startIndex, std::uint32_t primitiveCount) override {}

    // Null when the length is 0; usage and pool have no effect on the result.
    std::unique_ptr<VertexBuffer> createVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                     std::uint32_t vertexFormat,
                                                     Pool pool) override;
    std::unique_ptr<IndexBuffer> createIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                   Format format, Pool pool) override;
    std::unique_ptr<Texture> createTexture(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t levels, Format format) override;

    // There are no pixels to return, so the vector is left as it was; test the result before using
    // it.
    bool readBackBuffer(std::vector<std::uint32_t>& pixels) override { return false; }

    // A reference to the live state, which later setter calls change; copy it to compare before
    // and after.
    const DeviceState& currentState() const { return state; }

  protected:
    // Set in the constructor; setViewport measures against it.
    DisplayMode mode;
    DeviceState state;
};

// The texture formats every device creates: the 32-bit ones and the 16-bit R5G6B5, X1R5G5B5,
// A1R5G5B5, A4R4G4B4, X4R4G4B4.
bool isSupportedTextureFormat(Format format);

}  // namespace gfx
