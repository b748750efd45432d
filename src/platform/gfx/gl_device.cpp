// Runs the device's states on OpenGL's fixed-function pipeline, with a GLSL program for draws lit
// per pixel. start() checks the GL version, has the base class make the shared objects and sets
// the fixed defaults. The base class calls back into drawElements, texelsToSend, sendDepthRange
// and sendClearDepth, where desktop GL differs from the ES calls it is limited to. The program in
// use is remembered in sent, and shared.everything makes useProgram and the uniform upload ignore
// what was sent before.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_translate.h"
#include "platform/gfx/pixel_shaders.h"

namespace gfx {

namespace {

// False for a format GL textures are not made of.
bool textureFormat(Format format, gl::TextureFormat& out) {
    // The old formats are little-endian packed words with the highest component first, which
    // is GL's BGRA order with the reversed packed types.
    switch (format) {
        case Format::A8R8G8B8:
            out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
            return true;
        // The X formats get an internal format without alpha, so the unused bits are ignored and
        // sampling reads alpha as 1.
        case Format::X8R8G8B8:
            out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
            return true;
        // Red is already in the high bits of GL's 5_6_5 word, so no reversed type is needed here.
        case Format::R5G6B5:
            out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case Format::X1R5G5B5:
            out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A1R5G5B5:
            out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A4R4G4B4:
            out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        case Format::X4R4G4B4:
            out = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        default:
            return false;
    }
}

}  // namespace

bool GlDevice::start(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // 3.1 counts as 31 and is refused, 3.2 as 32 passes; drawElements uses
    // glDrawElementsBaseVertex, which is core since 3.2.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 32) {
        error = std::string("OpenGL 3.2 or newer is needed, this is ") +
                (version ? version : "unknown");
        return false;
    }
    if (!startShared(error)) {
        return false;
    }
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // Specular is added after the texture stages, as on the old device.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // Streams that get drawn have positions: bindStream refuses a layout without one.
    glEnableClientState(GL_VERTEX_ARRAY);
    return true;
}

bool GlDevice::pixelProgramReady() {
    // The program is attempted once; a refusal is kept in the state, so later calls answer false
    // without compiling or printing again.
    if (pixelProgramState == PixelProgramState::Unmade) {
        std::string error;
        const bool made =
            pixelProgram.make(pixel::kVertexPreludeGl, pixel::kFragmentPreludeGl, error);
        pixelProgramState = made ? PixelProgramState::Ready : PixelProgramState::Refused;
        // make() left it current; useProgram switches to it as it does to every program.
        glUseProgram(sent->perPixel ? pixelProgram.name() : 0);
        if (!made) {
            std::fprintf(stderr, "nuppeliko: the graphics device cannot light per pixel: %s\n",
                         error.c_str());
        }
    }
    return pixelProgramState == PixelProgramState::Ready;
}

GlDevice::~GlDevice() {
    // The program's GL names belong to this context, which the base destructor destroys
    // afterwards, so they must be released here.
    useContext();
    pixelProgram.release();
}

void GlDevice::useProgram(bool perPixel) {
    if (shared.everything || perPixel != sent->perPixel) {
        glUseProgram(perPixel ? pixelProgram.name() : 0);
        sent->perPixel = perPixel;
        ++counted.stateChanges;
    }
}

void GlDevice::sendPixelLighting() {
    pixel::uniformsFor(state, mode.width, mode.height, wantedPixel);
    // GL's own alpha test (sendRenderStates) runs on the program's colour.
    wantedPixel.alphaTest = {};
    counted.stateChanges += pixelProgram.send(wantedPixel, shared.everything);
    // Stage 0 modulates whatever its operation; a stage switched off reads white.
    gl::liveStages(state) > 0 ? sendStageTexture(0) : bindTextureUnit(0, whiteTexture);
    if (wantedPixel.stages.addsTexture1) {
        sendStageTexture(1);
    }
}

const void* GlDevice::texelsToSend(const GlTexture& texture, std::uint32_t level,
                                   std::uint32_t firstRow, std::uint32_t,
                                   gl::TextureFormat& format) {
    textureFormat(texture.format(), format);
    const auto& bits = texture.level(level);
    // Points into the level's own memory, as GL takes these packed formats unconverted; row 256 at
    // a pitch of 4096 starts 1 MiB in.
    return bits.bytes.data() + std::size_t{firstRow} * static_cast<std::size_t>(bits.pitch);
}

void GlDevice::sendDepthRange(float nearZ, float farZ) {
    glDepthRange(nearZ, farZ);
}

void GlDevice::sendClearDepth(float z) {
    glClearDepth(z);
}

void GlDevice::drawElements(unsigned modeGl, std::uint32_t count, unsigned indexType,
                            std::uintptr_t offset) {
    // GL adds baseVertex to each index itself, so the offset stays the byte position in the bound
    // index buffer.
    glDrawElementsBaseVertex(modeGl, static_cast<GLsizei>(count), indexType,
                             reinterpret_cast<const void*>(offset),
                             static_cast<GLint>(state.baseVertex));
}

}  // namespace gfx
