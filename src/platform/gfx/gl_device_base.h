#pragma once
// Private to the gfx service: what the two GL devices (the compatibility-profile one and the
// OpenGL ES 3 one) share. The offscreen back buffer, buffers and textures, bindings, the
// viewport and the depth, blend and cull states, clears, draws and reading back; all of it uses
// only calls OpenGL ES 3 has (gl_device_base.cpp is compiled against its header). The engine's
// calls only change `state` (kept by NullDevice); each clear and draw first sends GL what
// differs from `sent`, what GL was last told, and each device sends the rest of its state its
// own way in prepareDraw.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/gl_translate.h"
#include "platform/gfx/null_device.h"

namespace gfx {

class GlDeviceBase : public NullDevice {
  public:
    GlDeviceBase(std::unique_ptr<GlContext> context, const DisplayMode& mode);
    ~GlDeviceBase() override;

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
    bool startReadBack() override;
    bool collectReadBack(std::vector<std::uint32_t>& pixels) override;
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

  protected:
    // What GL was last sent of the shared part of the state.
    struct SharedSent {
        bool everything = true;  // nothing is known about GL
        std::array<std::uint32_t, static_cast<int>(RenderSlot::Count)> render{};
        Viewport scissor;
        int glViewport[4] = {};
        float depthRange[2] = {};
        unsigned unitTexture[kStageCount] = {};
        int activeUnit = -1;
        unsigned arrayBuffer = ~0u, elementBuffer = ~0u;
        // The vertex arrays: the buffer they point into, its format and stride, and the
        // vertex they start at.
        unsigned arrayName = ~0u;
        std::uint32_t arrayFormat = ~0u, arrayStride = ~0u, arrayStart = ~0u;
        bool depthMask = true;
    };

    // The back buffer, the white texture and what stays fixed; false with `error`.
    bool startShared(std::string& error);
    void useContext();

    // Sends what a draw needs; the draw reads vertices baseVertex + firstVertex on, vertexCount
    // of them. False when the draw cannot be made.
    virtual bool prepareDraw(std::uint32_t baseVertex, std::uint32_t firstVertex,
                             std::uint32_t vertexCount) = 0;
    // The indexed draw itself, with the indices bound and state.baseVertex to add: `count`
    // indices of GL type `indexType` from byte `offset` on.
    virtual void drawElements(unsigned mode, std::uint32_t count, unsigned indexType,
                              std::uintptr_t offset) = 0;
    // Rows firstRow .. firstRow + rowCount - 1 of a texture level in the profile's formats, and
    // those formats. Levels go in bands of rows, so that a converting profile holds one band.
    virtual const void* texelsToSend(const GlTexture& texture, std::uint32_t level,
                                     std::uint32_t firstRow, std::uint32_t rowCount,
                                     gl::TextureFormat& format) = 0;
    void sendTextureLevel(const GlTexture& texture, std::uint32_t level, bool allocate);
    // The calls whose names differ between the profiles.
    virtual void sendDepthRange(float nearZ, float farZ) = 0;
    virtual void sendClearDepth(float z) = 0;

    // The scissor, the GL viewport (the whole back buffer for pre-transformed vertices) and the
    // depth range.
    void sendViewport(bool screenSpace);
    // Depth, blending and culling; the device's own render states are left to it, and it
    // records them all as sent afterwards.
    void sendSharedRenderStates();
    bool renderChanged(RenderSlot slot) const;
    void enable(unsigned capability, bool on);
    // The stage's texture (or the white one) on its unit, with the stage's sampler state.
    void sendStageTexture(int unit);
    // Binds the stream's buffer for a draw whose vertex arrays start at `arrayStart` and which
    // reads vertexCount vertices from arrayStart + firstVertex on; null when they do not all
    // lie inside it. `current`: the arrays already point there as wanted.
    GlVertexBuffer* bindStream(std::uint32_t arrayStart, std::uint32_t firstVertex,
                               std::uint32_t vertexCount, bool& current);
    // After the device has pointed its arrays into the buffer.
    void arraysSent(const GlVertexBuffer& buffer, std::uint32_t arrayStart);
    GlTexture* boundTexture(std::uint32_t stage) const;
    unsigned createBuffer(unsigned target, std::uint32_t length, const void* data);
    void bindArrayBuffer(unsigned name);
    void bindElementBuffer(unsigned name);
    void bindTextureUnit(int unit, unsigned name);
    void activateUnit(int unit);
    // GL's RGBA bytes of the back buffer to packed ARGB.
    void toArgb(const std::uint32_t* rgba, std::vector<std::uint32_t>& pixels) const;

    std::unique_ptr<GlContext> context;
    std::shared_ptr<GlLife> life;
    SharedSent shared;
    unsigned framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    unsigned whiteTexture = 0;
    // A started read back: the pixel buffer it copies into (or, on the web, the picture).
    unsigned readBuffer = 0;
    std::vector<std::uint32_t> heldFrame;
    bool readPending = false;
    DeviceCounters counted;
};

}  // namespace gfx
