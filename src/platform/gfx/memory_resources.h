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
    // `format` Index16 or Index32.
    MemoryIndexBuffer(std::uint32_t length, Format format);
    bool lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    void unlock() override;
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes.size()); }
    Format format() const override { return indexFormat; }

    const std::uint8_t* data() const { return bytes.data(); }
    std::uint32_t indexSize() const { return indexFormat == Format::Index32 ? 4 : 2; }
    std::uint32_t indexCount() const { return length() / indexSize(); }
    // The lowest and highest of `count` indices from `start` on (start + count within
    // indexCount(), count above 0).
    void indexRange(std::uint32_t start, std::uint32_t count, std::uint32_t& lowest,
                    std::uint32_t& highest) const;

  protected:
    virtual void unlocked() {}
    std::vector<std::uint8_t> bytes;
    Format indexFormat;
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
