#pragma once
// The fixed-function graphics device: the operations and states the engine draws with, on one
// interface with three implementations (OpenGL, null, recording; see backend.h).
//
//   auto device = gfx::createDevice(window, windowed);
//   device->beginScene();
//   device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
//   ... set states, setStreamSource, drawPrimitive ...
//   device->endScene();
//   device->present();
//
// Conventions: matrices row-major with row vectors, left-handed, depth 0..1; screen y grows
// downward and the viewport's (x, y) is its top-left corner in back-buffer pixels; clearing
// touches only the viewport and all drawing is clipped to it. A stage with no texture bound reads
// as opaque white. States keep the defaults of the old device (see DeviceState) until set.
// Buffers and textures may outlive their device: they are then inert memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

namespace gfx {

// A vertex or index buffer: writable memory between lock and unlock; unlock hands it to the
// device.
class Buffer {
  public:
    virtual ~Buffer() = default;
    // The bytes from `offset` on (`size` 0: to the end); false when the range lies outside.
    virtual bool lock(std::uint32_t offset, std::uint32_t size, void** data,
                      std::uint32_t flags = 0) = 0;
    virtual void unlock() = 0;
    virtual std::uint32_t length() const = 0;  // bytes
};

class VertexBuffer : public Buffer {
  public:
    virtual std::uint32_t vertexFormat() const = 0;
};

// 16-bit (Index16) or 32-bit (Index32) indices, as it was created.
class IndexBuffer : public Buffer {
  public:
    virtual Format format() const = 0;
};

// A 2D texture with its mip levels (level 0 the largest).
class Texture {
  public:
    virtual ~Texture() = default;
    virtual std::uint32_t levelCount() const = 0;
    // False when the level does not exist.
    virtual bool levelDesc(std::uint32_t level, SurfaceDesc& desc) const = 0;
    // The level's pixels (or those of `rect`, null: the whole level) with the row pitch; rows
    // top first, texels in the format's little-endian layout (A8R8G8B8 as bytes B, G, R, A).
    virtual bool lockRect(std::uint32_t level, LockedRect& locked, const Rect* rect = nullptr,
                          std::uint32_t flags = 0) = 0;
    virtual bool unlockRect(std::uint32_t level) = 0;
};

// What a device has sent to the hardware since it was created (benchmarks read it).
struct DeviceCounters {
    std::uint64_t stateChanges = 0;  // GL calls that change state
    std::uint64_t draws = 0;
    std::uint64_t primitives = 0;
    std::uint64_t uploads = 0;  // buffer and texture-level uploads
};

class Device {
  public:
    virtual ~Device() = default;

    // What the device was created with.
    virtual SurfaceDesc backBufferDesc() const = 0;
    // The adapter's current display mode.
    virtual DisplayMode displayMode() const = 0;
    // True when a resource of that type, usage and format can be created.
    virtual bool checkDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const = 0;

    // The frame.
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    // Clears the viewport rectangle: kClearTarget to `color` (packed ARGB), kClearZBuffer to
    // `z`. `stencil` is kept for the call's shape; there is no stencil buffer.
    virtual void clear(std::uint32_t flags, std::uint32_t color, float z,
                       std::uint32_t stencil) = 0;
    // Shows the back buffer: on a window scaled to its client area; headless the frame is
    // finished and can be read back.
    virtual void present() = 0;

    // A viewport that does not lie inside the back buffer is refused: the old one stays.
    virtual void setViewport(const Viewport& viewport) = 0;
    virtual Viewport viewport() const = 0;
    virtual void setTransform(TransformState state, const Matrix& matrix) = 0;
    virtual Matrix transform(TransformState state) const = 0;
    virtual void setMaterial(const Material& material) = 0;
    virtual Material material() const = 0;
    // Lights 0 .. kMaxLights - 1; others are ignored.
    virtual void setLight(std::uint32_t index, const Light& light) = 0;
    virtual void lightEnable(std::uint32_t index, bool enable) = 0;

    virtual void setRenderState(RenderState state, std::uint32_t value) = 0;
    virtual std::uint32_t renderState(RenderState state) const = 0;
    // Stages 0 .. kStageCount - 1; others are ignored (and read as 0).
    virtual void setTextureStageState(std::uint32_t stage, TextureStageState state,
                                      std::uint32_t value) = 0;
    virtual std::uint32_t textureStageState(std::uint32_t stage, TextureStageState state) const = 0;
    // Not owned; null unbinds.
    virtual void setTexture(std::uint32_t stage, Texture* texture) = 0;

    // The vertex format of the following draws (kFvfMesh or kFvfScreen).
    virtual void setVertexShader(std::uint32_t vertexFormat) = 0;
    virtual void setStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                 std::uint32_t stride) = 0;
    // Indices for drawIndexedPrimitive, of the buffer's own size; `baseVertex` is added to every
    // index.
    virtual void setIndices(IndexBuffer* buffer, std::uint32_t baseVertex) = 0;
    virtual void drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                               std::uint32_t primitiveCount) = 0;
    virtual void drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex,
                                      std::uint32_t vertexCount, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) = 0;

    // Null on failure (zero size, unknown format; an index buffer is Index16 or Index32).
    virtual std::unique_ptr<VertexBuffer> createVertexBuffer(std::uint32_t length,
                                                             std::uint32_t usage,
                                                             std::uint32_t vertexFormat,
                                                             Pool pool) = 0;
    virtual std::unique_ptr<IndexBuffer> createIndexBuffer(std::uint32_t length,
                                                           std::uint32_t usage, Format format,
                                                           Pool pool) = 0;
    // `levels` 0 makes the whole chain down to 1 × 1. Null when checkDeviceFormat refuses the
    // format or a size is 0.
    virtual std::unique_ptr<Texture> createTexture(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t levels, Format format) = 0;

    // The back buffer as packed ARGB, rows top first (after the last present or draw); false
    // when the device cannot read it back.
    virtual bool readBackBuffer(std::vector<std::uint32_t>& pixels) = 0;
    // The same picture in two steps, so that the copy runs while the next frame is drawn:
    // startReadBack takes the back buffer as it stands now (false when the device cannot read
    // it back), collectReadBack gives it as readBackBuffer would, waiting for the copy if need
    // be (false when none was started or it failed). One read back is pending at a time.
    virtual bool startReadBack() { return false; }
    virtual bool collectReadBack(std::vector<std::uint32_t>& pixels) { return false; }

    virtual DeviceCounters counters() const { return {}; }
};

}  // namespace gfx
