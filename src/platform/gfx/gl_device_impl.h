#pragma once
// Private to the gfx service: the OpenGL device. The engine's calls only change `state` (kept
// by NullDevice); each clear and draw first sends GL what differs from `sent`, what GL was last
// told. setStateCaching(false) sends everything every time, to check the difference logic.

#include <array>
#include <memory>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/null_device.h"

namespace gfx {

class GlDevice : public NullDevice {
  public:
    GlDevice(std::unique_ptr<GlContext> context, const DisplayMode& mode);
    ~GlDevice() override;
    // Builds the back buffer and sends the defaults; false with `error` when GL lacks a feature.
    bool start(std::string& error);

    bool checkDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const override;
    void clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil) override;
    void present() override;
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
    bool readBackBuffer(std::vector<std::uint32_t>& pixels) override;
    DeviceCounters counters() const override { return counted; }

    // For the resources (gl_resources.cpp).
    unsigned createBufferName(GlVertexBuffer& buffer);
    unsigned createBufferName(GlIndexBuffer& buffer);
    unsigned createTextureName(GlTexture& texture);
    void upload(GlVertexBuffer& buffer);
    void upload(GlIndexBuffer& buffer);
    void upload(GlTexture& texture, std::uint32_t level);
    void release(GlVertexBuffer& buffer);
    void release(GlIndexBuffer& buffer);
    void release(GlTexture& texture);

  private:
    struct Sent;

    void useContext();

    // Sends what the next clear or draw needs; false when the draw cannot be made.
    void sendViewport(bool screenSpace);
    void sendRenderStates();
    void sendTransforms(bool screenSpace);
    void sendLighting(bool screenSpace);
    void sendStages(bool screenSpace);
    bool sendVertexArrays(std::uint32_t firstVertex, std::uint32_t vertexCount);
    bool prepareDraw(std::uint32_t firstVertex, std::uint32_t vertexCount);
    GlTexture* boundTexture(std::uint32_t stage) const;
    void bindArrayBuffer(unsigned name);
    void bindElementBuffer(unsigned name);
    void bindTextureUnit(int unit, unsigned name);

    std::unique_ptr<GlContext> context;
    std::shared_ptr<GlLife> life;
    std::unique_ptr<Sent> sent;
    unsigned framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    unsigned whiteTexture = 0;
    DeviceCounters counted;
};

// What GL was last sent (per device: GL state belongs to its context).
struct GlDevice::Sent {
    bool everything = true;  // nothing is known about GL
    std::array<std::uint32_t, static_cast<int>(RenderSlot::Count)> render{};
    Viewport scissor;
    int glViewport[4] = {};
    float depthRange[2] = {};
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
    // Stages and bindings.
    bool unitEnabled[kStageCount] = {};
    unsigned unitTexture[kStageCount] = {};
    std::array<std::uint32_t, static_cast<int>(StageSlot::Count)> stage[kStageCount]{};
    int texGen[kStageCount] = {};  // 0 none, else the TexCoordIndex generation bits
    int activeUnit = -1, clientUnit = -1;
    unsigned arrayBuffer = ~0u, elementBuffer = ~0u;
    std::uint32_t arrayFormat = ~0u, arrayStride = ~0u;
    unsigned arrayName = ~0u;
    bool depthMask = true;
};

}  // namespace gfx
