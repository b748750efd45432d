#define GL_GLEXT_PROTOTYPES 1
#include "platform/gfx/gl_device.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl_device_impl.h"
#include "platform/gfx/gl_translate.h"
#include "platform/os/platform.h"
#include "platform/os/sdl_window.h"

namespace gfx {

namespace {

void toFloats(std::uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

bool cachingEnabled = true;
// Several devices may live at once (each with its context): GL calls go to the current one.
const GlContext* currentContext = nullptr;
}  // namespace

void GlDevice::useContext() {
    if (currentContext != context.get()) {
        context->makeCurrent();
        currentContext = context.get();
    }
}

void setStateCaching(bool enabled) {
    cachingEnabled = enabled;
}
bool stateCaching() {
    return cachingEnabled;
}

std::unique_ptr<Device> createGlDevice(os::Window* window, const DisplayMode& mode,
                                       std::string& error) {
    std::unique_ptr<GlContext> context;
    SDL_Window* sdl = window ? os::sdlWindow(window) : nullptr;
    if (os::config().headless || !sdl) {
        context = createHeadlessContext(error);
    } else {
        context = createWindowContext(sdl, error);
    }
    if (!context) {
        return nullptr;
    }
    currentContext = context.get();
    auto device = std::make_unique<GlDevice>(std::move(context), mode);
    if (!device->start(error)) {
        return nullptr;
    }
    return device;
}

GlDevice::GlDevice(std::unique_ptr<GlContext> c, const DisplayMode& displayMode)
    : NullDevice(displayMode),
      context(std::move(c)),
      life(std::make_shared<GlLife>()),
      sent(std::make_unique<Sent>()) {
    life->device = this;
}

GlDevice::~GlDevice() {
    useContext();
    // Resources still alive become plain memory; the context takes their GL names with it.
    life->device = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteTextures(1, &whiteTexture);
    context.reset();
    currentContext = nullptr;
}

bool GlDevice::start(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 32) {
        error = std::string("OpenGL 3.2 or newer is needed, this is ") +
                (version ? version : "unknown");
        return false;
    }
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, mode.width, mode.height);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, mode.width, mode.height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        char text[96];
        std::snprintf(text, sizeof text, "cannot make a %ux%u back buffer", mode.width,
                      mode.height);
        error = text;
        return false;
    }

    // The texture a stage reads when none is bound: one opaque white texel.
    const std::uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Fixed for the device's life.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glFrontFace(GL_CCW);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // Specular is added after the texture stages, as on the old device.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnableClientState(GL_VERTEX_ARRAY);
    return true;
}

bool GlDevice::checkDeviceFormat(std::uint32_t usage, ResourceType type, Format format) const {
    gl::TextureFormat unused;
    return type == ResourceType::Texture &&
           (usage & (kUsageRenderTarget | kUsageDepthStencil)) == 0 &&
           gl::textureFormat(format, unused);
}

// ---- resources ----

unsigned GlDevice::createBufferName(GlVertexBuffer& buffer) {
    useContext();
    unsigned name = 0;
    glGenBuffers(1, &name);
    bindArrayBuffer(name);
    glBufferData(GL_ARRAY_BUFFER, buffer.length(), buffer.data(), GL_STATIC_DRAW);
    return name;
}

unsigned GlDevice::createBufferName(GlIndexBuffer& buffer) {
    useContext();
    unsigned name = 0;
    glGenBuffers(1, &name);
    bindElementBuffer(name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, buffer.length(), buffer.data(), GL_STATIC_DRAW);
    return name;
}

unsigned GlDevice::createTextureName(GlTexture& texture) {
    useContext();
    gl::TextureFormat f;
    gl::textureFormat(texture.format(), f);
    unsigned name = 0;
    glGenTextures(1, &name);
    bindTextureUnit(0, name);
    for (std::uint32_t i = 0; i < texture.levelCount(); ++i) {
        const auto& level = texture.level(i);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internalFormat, level.width,
                     level.height, 0, f.format, f.type, level.bytes.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(texture.levelCount()) - 1);
    return name;
}

void GlDevice::upload(GlVertexBuffer& buffer) {
    useContext();
    bindArrayBuffer(buffer.name());
    glBufferSubData(GL_ARRAY_BUFFER, 0, buffer.length(), buffer.data());
    ++counted.uploads;
}

void GlDevice::upload(GlIndexBuffer& buffer) {
    useContext();
    bindElementBuffer(buffer.name());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, buffer.length(), buffer.data());
    ++counted.uploads;
}

void GlDevice::upload(GlTexture& texture, std::uint32_t index) {
    useContext();
    gl::TextureFormat f;
    gl::textureFormat(texture.format(), f);
    const auto& level = texture.level(index);
    bindTextureUnit(0, texture.name());
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), 0, 0, level.width, level.height,
                    f.format, f.type, level.bytes.data());
    ++counted.uploads;
}

void GlDevice::release(GlVertexBuffer& buffer) {
    useContext();
    if (state.stream == &buffer) {
        state.stream = nullptr;
    }
    const unsigned name = buffer.name();
    if (sent->arrayBuffer == name) {
        sent->arrayBuffer = ~0u;
    }
    if (sent->arrayName == name) {
        sent->arrayName = ~0u;
    }
    glDeleteBuffers(1, &name);
}

void GlDevice::release(GlIndexBuffer& buffer) {
    useContext();
    if (state.indices == &buffer) {
        state.indices = nullptr;
    }
    const unsigned name = buffer.name();
    if (sent->elementBuffer == name) {
        sent->elementBuffer = ~0u;
    }
    glDeleteBuffers(1, &name);
}

void GlDevice::release(GlTexture& texture) {
    useContext();
    for (int i = 0; i < kStageCount; ++i) {
        if (state.textures[i] == &texture) {
            state.textures[i] = nullptr;
        }
        if (sent->unitTexture[i] == texture.name()) {
            sent->unitTexture[i] = ~0u;
        }
    }
    const unsigned name = texture.name();
    glDeleteTextures(1, &name);
}

std::unique_ptr<VertexBuffer> GlDevice::createVertexBuffer(std::uint32_t length, std::uint32_t,
                                                           std::uint32_t vertexFormat, Pool) {
    if (length == 0) {
        return nullptr;
    }
    return std::make_unique<GlVertexBuffer>(life, length, vertexFormat);
}

std::unique_ptr<IndexBuffer> GlDevice::createIndexBuffer(std::uint32_t length, std::uint32_t,
                                                         Format format, Pool) {
    if (length == 0 || format != Format::Index16) {
        return nullptr;
    }
    return std::make_unique<GlIndexBuffer>(life, length);
}

std::unique_ptr<Texture> GlDevice::createTexture(std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t levels, Format format) {
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        !checkDeviceFormat(0, ResourceType::Texture, format)) {
        return nullptr;
    }
    return std::make_unique<GlTexture>(life, width, height, levels, format);
}

// ---- bindings ----

void GlDevice::bindArrayBuffer(unsigned name) {
    if (sent->arrayBuffer != name) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        sent->arrayBuffer = name;
        sent->arrayName = ~0u;  // pointers must be set again against it
        ++counted.stateChanges;
    }
}

void GlDevice::bindElementBuffer(unsigned name) {
    if (sent->elementBuffer != name) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        sent->elementBuffer = name;
        ++counted.stateChanges;
    }
}

void GlDevice::bindTextureUnit(int unit, unsigned name) {
    if (sent->activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        sent->activeUnit = unit;
    }
    if (sent->unitTexture[unit] != name) {
        glBindTexture(GL_TEXTURE_2D, name);
        sent->unitTexture[unit] = name;
        ++counted.stateChanges;
    }
}

GlTexture* GlDevice::boundTexture(std::uint32_t stage) const {
    auto* texture = dynamic_cast<GlTexture*>(state.textures[stage]);
    return texture && texture->owner() == life.get() ? texture : nullptr;
}

// ---- frame ----

void GlDevice::clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t) {
    useContext();
    if (!cachingEnabled) {
        sent->everything = true;
    }
    sendViewport(false);
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        float c[4];
        toFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
        // The old device clears depth whatever the depth-write state; GL obeys the mask.
        if (!sent->depthMask) {
            glDepthMask(GL_TRUE);
        }
    }
    if (mask) {
        glClear(mask);
    }
    if ((flags & kClearZBuffer) && !sent->depthMask) {
        glDepthMask(GL_FALSE);
    }
}

void GlDevice::present() {
    useContext();
    if (context->onWindow()) {
        int width = 0, height = 0;
        context->drawableSize(width, height);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // Rows are top first in the back buffer, bottom first on the window.
        glBlitFramebuffer(0, 0, mode.width, mode.height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        context->swap();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glEnable(GL_SCISSOR_TEST);
    } else {
        context->swap();
    }
}

void GlDevice::drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                             std::uint32_t primitiveCount) {
    useContext();
    const std::uint32_t count = gl::vertexCount(type, primitiveCount);
    if (count == 0 || !prepareDraw(startVertex, count)) {
        return;
    }
    glDrawArrays(gl::primitiveMode(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(count));
    ++counted.draws;
    counted.primitives += primitiveCount;
}

void GlDevice::drawIndexedPrimitive(PrimitiveType type, std::uint32_t, std::uint32_t,
                                    std::uint32_t startIndex, std::uint32_t primitiveCount) {
    useContext();
    auto* indices = dynamic_cast<GlIndexBuffer*>(state.indices);
    const std::uint32_t count = gl::vertexCount(type, primitiveCount);
    if (count == 0 || !indices || indices->owner() != life.get() ||
        std::uint64_t{startIndex} + count > indices->indexCount()) {
        return;
    }
    // The vertices the indices reach, so that no draw reads outside the vertex buffer.
    const std::uint16_t* index = indices->indices() + startIndex;
    std::uint32_t lowest = 0xFFFF, highest = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        lowest = std::min<std::uint32_t>(lowest, index[i]);
        highest = std::max<std::uint32_t>(highest, index[i]);
    }
    const std::uint32_t first = state.baseVertex + lowest;
    if (!prepareDraw(first, highest - lowest + 1)) {
        return;
    }
    bindElementBuffer(indices->name());
    glDrawElementsBaseVertex(gl::primitiveMode(type), static_cast<GLsizei>(count),
                             GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::uintptr_t{startIndex} * 2),
                             static_cast<GLint>(state.baseVertex));
    ++counted.draws;
    counted.primitives += primitiveCount;
}

bool GlDevice::readBackBuffer(std::vector<std::uint32_t>& pixels) {
    useContext();
    pixels.resize(std::size_t{mode.width} * mode.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, mode.width, mode.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    if (mode.format != Format::A8R8G8B8) {
        for (std::uint32_t& p : pixels) {
            p |= 0xFF000000u;
        }
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace gfx
