#pragma once
// A null device that also writes down every call with its arguments, in order, as one line of
// text each, for tests of the order in which the engine drives the device:
//
//   gfx::RecordingDevice device(mode);
//   scene.render(device);
//   EXPECT_EQ(device.calls[0], "setRenderState(Lighting, 1)");
//
// Enumerations print by name, other numbers in decimal (floats with %g), matrices as their 16
// values row by row, and buffers and textures by the name the device gave them when it created
// them ("vb1", "ib1", "tex1"; "null" for none, "?" for one from elsewhere).

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/null_device.h"

namespace gfx {

class RecordingDevice : public NullDevice {
  public:
    explicit RecordingDevice(const DisplayMode& displayMode);

    // Reading a stage state back is a call too, so the list may grow in const calls.
    mutable std::vector<std::string> calls;

    // Calls that start with `prefix`, e.g. "setRenderState(" or "draw".
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    void beginScene() override;
    void endScene() override;
    void clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil) override;
    void present() override;
    void setViewport(const Viewport& viewport) override;
    void setTransform(TransformState which, const Matrix& matrix) override;
    void setMaterial(const Material& material) override;
    void setLight(std::uint32_t index, const Light& light) override;
    void lightEnable(std::uint32_t index, bool enable) override;
    void setRenderState(RenderState which, std::uint32_t value) override;
    void setTextureStageState(std::uint32_t stage, TextureStageState which,
                              std::uint32_t value) override;
    std::uint32_t textureStageState(std::uint32_t stage, TextureStageState which) const override;
    void setTexture(std::uint32_t stage, Texture* texture) override;
    void setVertexShader(std::uint32_t vertexFormat) override;
    void setStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
    void setIndices(IndexBuffer* buffer, std::uint32_t baseVertex) override;
    void drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                       std::uint32_t primitiveCount) override;
    void drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    std::unique_ptr<VertexBuffer> createVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                     std::uint32_t vertexFormat,
                                                     Pool pool) override;
    std::unique_ptr<IndexBuffer> createIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                   Format format, Pool pool) override;
    std::unique_ptr<Texture> createTexture(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t levels, Format format) override;

    // The name the device gave a resource it created.
    std::string nameOf(const void* resource) const;

  private:
    void record(std::string call) const;
    std::string remember(const void* resource, const char* kind, int& counter);

    std::unordered_map<const void*, std::string> names;
    int vertexBuffers = 0, indexBuffers = 0, textures = 0;
};

const char* nameOf(RenderState state);
const char* nameOf(TextureStageState state);
const char* nameOf(TransformState state);
const char* nameOf(PrimitiveType type);

}  // namespace gfx
