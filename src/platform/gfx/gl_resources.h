#pragma once
// Private to the gfx service: buffers and textures of the GL device. Each keeps its memory and
// sends it to GL when it is unlocked. They share a GlLife with their device: once the device is
// gone they are plain memory and touch GL no more.

#include <memory>

#include "platform/gfx/memory_resources.h"

namespace gfx {

class GlDeviceBase;

struct GlLife {
    GlDeviceBase* device = nullptr;  // null once the device is destroyed
};

class GlVertexBuffer : public MemoryVertexBuffer {
  public:
    GlVertexBuffer(std::shared_ptr<GlLife> life, std::uint32_t length, std::uint32_t vertexFormat);
    ~GlVertexBuffer() override;
    unsigned name() const { return buffer; }
    const GlLife* owner() const { return life.get(); }

  private:
    void unlocked() override;
    std::shared_ptr<GlLife> life;
    unsigned buffer = 0;
};

class GlIndexBuffer : public MemoryIndexBuffer {
  public:
    GlIndexBuffer(std::shared_ptr<GlLife> life, std::uint32_t length, Format format);
    ~GlIndexBuffer() override;
    unsigned name() const { return buffer; }
    const GlLife* owner() const { return life.get(); }

  private:
    void unlocked() override;
    std::shared_ptr<GlLife> life;
    unsigned buffer = 0;
};

class GlTexture : public MemoryTexture {
  public:
    GlTexture(std::shared_ptr<GlLife> life, std::uint32_t width, std::uint32_t height,
              std::uint32_t levels, Format format);
    ~GlTexture() override;
    unsigned name() const { return texture; }
    const GlLife* owner() const { return life.get(); }

    // Sampler state last sent for this texture (GL keeps it per texture, the old device per
    // stage): 0 until first sent.
    int minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;

  private:
    void unlocked(std::uint32_t level) override;
    std::shared_ptr<GlLife> life;
    unsigned texture = 0;
};

}  // namespace gfx
