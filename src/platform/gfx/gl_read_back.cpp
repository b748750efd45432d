// Reading back in two steps on the desktop's GL: into a pixel buffer, mapped when collected.
// (The web's WebGL cannot map a buffer for reading: web_gl_read_back.cpp.)

#include <GLES3/gl3.h>

#include "platform/gfx/gl_device_base.h"

namespace gfx {

// Into a pixel buffer: GL copies while the caller goes on, and the buffer is mapped only when
// the picture is collected.
bool GlDeviceBase::startReadBack() {
    useContext();
    const auto size = static_cast<GLsizeiptr>(std::size_t{mode.width} * mode.height * 4);
    if (readBuffer == 0) {
        glGenBuffers(1, &readBuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
    } else {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, mode.width, mode.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glFlush();  // the copy starts now, apart from the next frame's drawing
    readPending = glGetError() == GL_NO_ERROR;
    return readPending;
}

bool GlDeviceBase::collectReadBack(std::vector<std::uint32_t>& pixels) {
    if (!readPending) {
        return false;
    }
    readPending = false;
    useContext();
    const std::size_t count = std::size_t{mode.width} * mode.height;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0,
                                          static_cast<GLsizeiptr>(count * 4), GL_MAP_READ_BIT);
    if (mapped) {
        pixels.resize(count);
        toArgb(static_cast<const std::uint32_t*>(mapped), pixels);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped && glGetError() == GL_NO_ERROR;
}

}  // namespace gfx
