/*
 * Ties each buffer and texture to a GL object whose name the device hands out at construction. The
 * memory base class holds the contents; the unlocked hook passes the resource to the device for
 * upload, and the destructor has the device release it. Constructors use life->device unchecked,
 * so the device must exist then; the later steps test it, because a resource may outlive its
 * device.
 */
#include "platform/gfx/gl_resources.h"

#include "platform/gfx/gl_device_base.h"

namespace gfx {

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlLife> l, std::uint32_t length,
                               std::uint32_t vertexFormat)
    : MemoryVertexBuffer(length, vertexFormat), life(std::move(l)) {
    buffer = life->device->createBufferName(*this);
}

GlVertexBuffer::~GlVertexBuffer() {
    // Runs before the base destructor, so the device still receives a complete object.
    if (life->device) {
        life->device->release(*this);
    }
}

void GlVertexBuffer::unlocked() {
    if (life->device) {
        life->device->upload(*this);
    }
}

GlIndexBuffer::GlIndexBuffer(std::shared_ptr<GlLife> l, std::uint32_t length, Format format)
    : MemoryIndexBuffer(length, format), life(std::move(l)) {
    buffer = life->device->createBufferName(*this);
}

GlIndexBuffer::~GlIndexBuffer() {
    if (life->device) {
        life->device->release(*this);
    }
}

void GlIndexBuffer::unlocked() {
    if (life->device) {
        life->device->upload(*this);
    }
}

GlTexture::GlTexture(std::shared_ptr<GlLife> l, std::uint32_t width, std::uint32_t height,
                     std::uint32_t levelCount, Format format)
    : MemoryTexture(width, height, levelCount, format), life(std::move(l)) {
    texture = life->device->createTextureName(*this);
}

GlTexture::~GlTexture() {
    if (life->device) {
        life->device->release(*this);
    }
}

void GlTexture::unlocked(std::uint32_t level) {
    if (life->device) {
        life->device->upload(*this, level);
    }
}

}  // namespace gfx
