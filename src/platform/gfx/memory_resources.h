#pragma once
// Buffers and textures kept in process memory: all the null and recording devices need, and the
// base of the GL ones, which send their memory to GL when it is unlocked.

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx {

class MemoryVertexBuffer : public VertexBuffer {
  public:
    MemoryVertexBuffer(std::uint32_t length, std::uint32_t vertexFormat);
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    void unlock() override;
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes.size()); }
    std::uint32_t vertexFormat() const override { return format; }

    const std::uint8_t* data() const { return bytes.data(); }

  protected:
    virtual void unlocked() {}  // the memory has changed
    std::vector<std::uint8_t> bytes;
    std::uint32_t format;
    bool locked = false;
};

class MemoryIndexBuffer : public IndexBuffer {
  public:
    explicit MemoryIndexBuffer(std::uint32_t length);
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    void unlock() override;
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes.size()); }

    const std::uint8_t* data() const { return bytes.data(); }

  protected:
    virtual void unlocked() {}
    std::vector<std::uint8_t> bytes;
    bool locked = false;
};

class MemoryTexture : public Texture {
  public:
    // `levels` 0: the whole chain. Sizes must not be 0 and the format must have a pixel size.
    MemoryTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format);
    std::uint32_t levelCount() const override { return static_cast<std::uint32_t>(levels.size()); }
    bool levelDesc(std::uint32_t level, SurfaceDesc& desc) const override;
    bool lockRect(std::uint32_t level, LockedRect& locked, const Rect* rect,
                  std::uint32_t flags) override;
    bool unlockRect(std::uint32_t level) override;

    struct Level {
        std::uint32_t width, height;
        int pitch;
        std::vector<std::uint8_t> bytes;
        bool locked = false;
    };
    const Level& level(std::uint32_t index) const { return levels[index]; }
    Format format() const { return pixelFormat; }

  protected:
    virtual void unlocked(std::uint32_t level) {}
    std::vector<Level> levels;
    Format pixelFormat;
};

}  // namespace gfx
