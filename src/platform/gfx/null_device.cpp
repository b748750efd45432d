/*
 * Stores the state callers set and creates resources that live in process memory. The setters
 * write into one shared `state`, and those that check their arguments drop a bad one silently,
 * leaving the earlier value in place. Buffers and textures are returned to the caller as owner,
 * while binding them records only the pointer passed in, so a bound resource has to outlive its
 * use through the state.
 */
#include "platform/gfx/null_device.h"

#include "platform/gfx/memory_resources.h"

namespace gfx {

// Both checkDeviceFormat and createTexture ask this, so they agree on formats. MemoryTexture
// computes its pitch from the pixel size, which therefore must not be 0.
bool isSupportedTextureFormat(Format format) {
    return bytesPerPixel(format) != 0;
}

// The viewport starts as the whole back buffer with depth 0 to 1.
NullDevice::NullDevice(const DisplayMode& displayMode) : mode(displayMode) {
    state.viewport = {0, 0, mode.width, mode.height, 0, 1};
}

SurfaceDesc NullDevice::backBufferDesc() const {
    SurfaceDesc desc;
    desc.format = mode.format;
    desc.type = ResourceType::Surface;
    desc.usage = kUsageRenderTarget;
    desc.width = mode.width;
    desc.height = mode.height;
    desc.size = mode.width * mode.height * 4;
    return desc;
}

// Render target and depth-stencil uses are refused whatever the format.
bool NullDevice::checkDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const {
    return type == ResourceType::Texture &&
           (usage & (kUsageRenderTarget | kUsageDepthStencil)) == 0 &&
           isSupportedTextureFormat(format);
}

// The size is compared with the room left after x and y, since x + width could wrap around. The
// position is tested first, so the subtraction cannot wrap either. On a 640-wide back buffer, x =
// 600 accepts a width of 40 but not 41.
void NullDevice::setViewport(const Viewport& viewport) {
    // As on the old device, a viewport that does not lie inside the back buffer is refused.
    const bool inside = viewport.width > 0 && viewport.height > 0 && viewport.x < mode.width &&
                        viewport.y < mode.height && viewport.width <= mode.width - viewport.x &&
                        viewport.height <= mode.height - viewport.y;
    if (inside) {
        state.viewport = viewport;
    }
}

void NullDevice::setTransform(TransformState which, const Matrix& matrix) {
    // A transform for which the state has no matrix is ignored here and reads back as the identity
    // in transform.
    if (Matrix* m = state.matrix(which)) {
        *m = matrix;
    }
}

Matrix NullDevice::transform(TransformState which) const {
    // The cast only allows the lookup on a const device; the matrix is read and copied, not
    // changed.
    const Matrix* m = const_cast<DeviceState&>(state).matrix(which);
    return m ? *m : identity();
}

void NullDevice::setLight(std::uint32_t index, const Light& light) {
    if (index < kMaxLights) {
        state.lights[index] = light;
    }
}

// Enabling is separate from setLight, which stores a light without switching it on.
void NullDevice::lightEnable(std::uint32_t index, bool enable) {
    if (index < kMaxLights) {
        state.lightEnabled[index] = enable;
    }
}

void NullDevice::setRenderState(RenderState which, std::uint32_t value) {
    state.set(which, value);
}

void NullDevice::setTextureStageState(std::uint32_t stage, TextureStageState which,
                                      std::uint32_t value) {
    state.set(stage, which, value);
}

void NullDevice::setTexture(std::uint32_t stage, Texture* texture) {
    if (stage < kStageCount) {
        state.textures[stage] = texture;
    }
}

void NullDevice::setStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
    // Only stream 0 is kept; a call for another stream changes neither the buffer nor the stride.
    if (stream == 0) {
        state.stream = buffer;
        state.stride = stride;
    }
}

void NullDevice::setIndices(IndexBuffer* buffer, std::uint32_t baseVertex) {
    state.indices = buffer;
    state.baseVertex = baseVertex;
}

std::unique_ptr<VertexBuffer> NullDevice::createVertexBuffer(std::uint32_t length, std::uint32_t,
                                                             std::uint32_t vertexFormat, Pool) {
    if (length == 0) {
        return nullptr;
    }
    return std::make_unique<MemoryVertexBuffer>(length, vertexFormat);
}

std::unique_ptr<IndexBuffer> NullDevice::createIndexBuffer(std::uint32_t length, std::uint32_t,
                                                           Format format, Pool) {
    // MemoryIndexBuffer treats anything but Index32 as 2 bytes per index, so other formats must be
    // stopped here.
    if (length == 0 || (format != Format::Index16 && format != Format::Index32)) {
        return nullptr;
    }
    return std::make_unique<MemoryIndexBuffer>(length, format);
}

std::unique_ptr<Texture> NullDevice::createTexture(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t levels, Format format) {
    // These checks uphold what MemoryTexture requires of its arguments. `levels` passes through
    // unchecked: 0 means the whole chain, and a number that is too high is cut off at 1 × 1.
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        !isSupportedTextureFormat(format)) {
        return nullptr;
    }
    return std::make_unique<MemoryTexture>(width, height, levels, format);
}

}  // namespace gfx
