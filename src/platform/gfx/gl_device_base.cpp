// Compiled against the OpenGL ES 3 header so that only calls both profiles have are made here.
#include "platform/gfx/gl_device_base.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl_translate.h"

namespace gfx {

namespace {

// Compares bytes, so it works for plain structs and arrays alike. Values that are equal but differ
// in bits, such as 0.0 and -0.0, count as changed and are merely sent again.
template <typename T>
bool differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

// One switch for all devices; clear() turns it into shared.everything, which sendViewport(),
// renderChanged() and sendStageTexture() treat as a change.
bool cachingEnabled = true;
// Several devices may live at once (each with its context): GL calls go to the current one.
const GlContext* currentContext = nullptr;

}  // namespace

void setStateCaching(bool enabled) {
    cachingEnabled = enabled;
}
bool stateCaching() {
    return cachingEnabled;
}

// Takes the context as current, as createContext leaves it, and records it without a switch.
// Resources are given life and not the device itself, so they can tell when the device is gone. GL
// objects come later, in startShared().
GlDeviceBase::GlDeviceBase(std::unique_ptr<GlContext> c, const DisplayMode& displayMode)
    : NullDevice(displayMode), context(std::move(c)), life(std::make_shared<GlLife>()) {
    life->device = this;
    currentContext = context.get();
}

// The order matters: the context must be current for the deletes, and life->device is cleared
// before them so that resources outliving the device no longer reach it. currentContext is reset
// because a later context could get the same address, and useContext() would take it for current.
GlDeviceBase::~GlDeviceBase() {
    useContext();
    // Resources still alive become plain memory; the context takes their GL names with it.
    life->device = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &readBuffer);
    context.reset();
    currentContext = nullptr;
}

// Must come before the GL calls in methods entered from outside, since another device may have
// drawn in between. The record holds as long as contexts are switched here or in the constructor.
void GlDeviceBase::useContext() {
    if (currentContext != context.get()) {
        context->makeCurrent();
        currentContext = context.get();
    }
}

// Makes the off-screen back buffer that draws and clears go to, at the mode's size whatever the
// window's; present() copies it out. Needs the context current. On failure the names made so far
// are left to the destructor.
bool GlDeviceBase::startShared(std::string& error) {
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Fixed for the device's life.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Scissoring stays on so that sendViewport() can clip draws and clears with the box; present()
    // lifts it for the copy.
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glFrontFace(GL_CCW);
    return true;
}

// ---- resources ----

unsigned GlDeviceBase::createBuffer(unsigned target, std::uint32_t length, const void* data) {
    useContext();
    unsigned name = 0;
    glGenBuffers(1, &name);
    // Binding through the helpers keeps the record in step with GL; a direct glBindBuffer would
    // leave a stale one that skips a needed bind later.
    target == GL_ARRAY_BUFFER ? bindArrayBuffer(name) : bindElementBuffer(name);
    glBufferData(target, length, data, GL_STATIC_DRAW);
    return name;
}

unsigned GlDeviceBase::createBufferName(GlVertexBuffer& buffer) {
    return createBuffer(GL_ARRAY_BUFFER, buffer.length(), buffer.data());
}

unsigned GlDeviceBase::createBufferName(GlIndexBuffer& buffer) {
    return createBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.length(), buffer.data());
}

// In bands of about a megabyte: a profile that converts texels holds one band, not the level.
void GlDeviceBase::sendTextureLevel(const GlTexture& texture, std::uint32_t index, bool allocate) {
    const auto& level = texture.level(index);
    constexpr std::size_t kBandBytes = std::size_t{1} << 20;
    const std::size_t rowBytes = std::max<std::size_t>(1, static_cast<std::size_t>(level.pitch));
    // A level of 1024 by 1024 32-bit texels has a pitch of 4096, so a band is 256 rows and the
    // level goes in four. The clamp keeps a band at one row or more, even when a row exceeds a
    // megabyte.
    const auto bandRows =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, level.height));
    for (std::uint32_t row = 0; row < level.height; row += bandRows) {
        const std::uint32_t rows = std::min(bandRows, level.height - row);
        gl::TextureFormat f;
        const void* texels = texelsToSend(texture, index, row, rows, f);
        // Storage must exist before glTexSubImage2D. A level of one band is allocated and filled
        // in the same call; a larger one is allocated empty, and row 0 then falls through to be
        // sent as the first band.
        if (allocate && row == 0) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(index),
                         static_cast<GLint>(f.internalFormat), level.width, level.height, 0,
                         f.format, f.type, rows == level.height ? texels : nullptr);
            if (rows == level.height) {
                break;
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), 0, static_cast<GLint>(row),
                        level.width, rows, f.format, f.type, texels);
    }
}

unsigned GlDeviceBase::createTextureName(GlTexture& texture) {
    useContext();
    unsigned name = 0;
    glGenTextures(1, &name);
    bindTextureUnit(0, name);
    for (std::uint32_t i = 0; i < texture.levelCount(); ++i) {
        sendTextureLevel(texture, i, true);
    }
    // GL expects mipmaps down to 1 by 1 unless told where the chain ends; a shorter chain would
    // leave the texture incomplete for mipmapped filters. Three levels give a maximum level of 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(texture.levelCount()) - 1);
    return name;
}

void GlDeviceBase::upload(GlVertexBuffer& buffer) {
    useContext();
    bindArrayBuffer(buffer.name());
    glBufferSubData(GL_ARRAY_BUFFER, 0, buffer.length(), buffer.data());
    ++counted.uploads;
}

void GlDeviceBase::upload(GlIndexBuffer& buffer) {
    useContext();
    bindElementBuffer(buffer.name());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, buffer.length(), buffer.data());
    ++counted.uploads;
}

void GlDeviceBase::upload(GlTexture& texture, std::uint32_t index) {
    useContext();
    // Takes over unit 0, which is recorded, so the next sendStageTexture(0) binds the stage's own
    // texture again.
    bindTextureUnit(0, texture.name());
    sendTextureLevel(texture, index, false);
    ++counted.uploads;
}

// Forgets the buffer wherever its address or GL name is kept. GL may hand a deleted name out
// again: if name 7 stayed on record, a new buffer 7 would pass for bound and its bind be skipped.
// ~0u stands for no known binding.
void GlDeviceBase::release(GlVertexBuffer& buffer) {
    useContext();
    if (state.stream == &buffer) {
        state.stream = nullptr;
    }
    const unsigned name = buffer.name();
    if (shared.arrayBuffer == name) {
        shared.arrayBuffer = ~0u;
    }
    if (shared.arrayName == name) {
        shared.arrayName = ~0u;
    }
    glDeleteBuffers(1, &name);
}

void GlDeviceBase::release(GlIndexBuffer& buffer) {
    useContext();
    if (state.indices == &buffer) {
        state.indices = nullptr;
    }
    const unsigned name = buffer.name();
    if (shared.elementBuffer == name) {
        shared.elementBuffer = ~0u;
    }
    glDeleteBuffers(1, &name);
}

void GlDeviceBase::release(GlTexture& texture) {
    useContext();
    // One texture can be set on several stages, so the search does not stop at the first match.
    for (int i = 0; i < kStageCount; ++i) {
        if (state.textures[i] == &texture) {
            state.textures[i] = nullptr;
        }
        if (shared.unitTexture[i] == texture.name()) {
            shared.unitTexture[i] = ~0u;
        }
    }
    const unsigned name = texture.name();
    glDeleteTextures(1, &name);
}

// Usage and pool are ignored. An empty buffer is refused with null, which callers such as
// TextureFont::build pass on as failure.
std::unique_ptr<VertexBuffer> GlDeviceBase::createVertexBuffer(std::uint32_t length, std::uint32_t,
                                                               std::uint32_t vertexFormat, Pool) {
    if (length == 0) {
        return nullptr;
    }
    return std::make_unique<GlVertexBuffer>(life, length, vertexFormat);
}

std::unique_ptr<IndexBuffer> GlDeviceBase::createIndexBuffer(std::uint32_t length, std::uint32_t,
                                                             Format format, Pool) {
    if (length == 0 || (format != Format::Index16 && format != Format::Index32)) {
        return nullptr;
    }
    return std::make_unique<GlIndexBuffer>(life, length, format);
}

std::unique_ptr<Texture> GlDeviceBase::createTexture(std::uint32_t width, std::uint32_t height,
                                                     std::uint32_t levels, Format format) {
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
        !checkDeviceFormat(0, ResourceType::Texture, format)) {
        return nullptr;
    }
    return std::make_unique<GlTexture>(life, width, height, levels, format);
}

// ---- bindings ----

void GlDeviceBase::bindArrayBuffer(unsigned name) {
    if (shared.arrayBuffer != name) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        shared.arrayBuffer = name;
        shared.arrayName = ~0u;  // pointers must be set again against it
        ++counted.stateChanges;
    }
}

void GlDeviceBase::bindElementBuffer(unsigned name) {
    if (shared.elementBuffer != name) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        shared.elementBuffer = name;
        ++counted.stateChanges;
    }
}

void GlDeviceBase::activateUnit(int unit) {
    if (shared.activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        shared.activeUnit = unit;
    }
}

void GlDeviceBase::bindTextureUnit(int unit, unsigned name) {
    // The unit is made active even when the texture is already bound, because callers go on with
    // glTexImage2D or glTexParameteri, which act on the active unit.
    activateUnit(unit);
    if (shared.unitTexture[unit] != name) {
        glBindTexture(GL_TEXTURE_2D, name);
        shared.unitTexture[unit] = name;
        ++counted.stateChanges;
    }
}

// Null for no texture, one of another kind, or one made by another device, whose GL name would
// mean something else in this context. sendStageTexture() then falls back to white.
GlTexture* GlDeviceBase::boundTexture(std::uint32_t stage) const {
    auto* texture = dynamic_cast<GlTexture*>(state.textures[stage]);
    return texture && texture->owner() == life.get() ? texture : nullptr;
}

// Checks the stream against the draw, binds it and reports through current whether the vertex
// pointers GL holds already fit. When they do not, they have to be set and then recorded with
// arraysSent(). Null means the stream cannot serve this draw.
GlVertexBuffer* GlDeviceBase::bindStream(std::uint32_t arrayStart, std::uint32_t firstVertex,
                                         std::uint32_t vertexCount, bool& current) {
    auto* buffer = dynamic_cast<GlVertexBuffer*>(state.stream);
    if (!buffer || buffer->owner() != life.get()) {
        return nullptr;
    }
    const gl::VertexLayout layout = gl::vertexLayout(state.vertexFormat);
    const std::uint32_t stride = state.stride;
    if (layout.position < 0 || stride < static_cast<std::uint32_t>(layout.size)) {
        return nullptr;
    }
    // Every vertex read must lie inside the buffer.
    const std::uint64_t first = std::uint64_t{arrayStart} + firstVertex;
    // The last vertex needs its fields but not the full stride. Start 100, first vertex 4 and
    // three vertices of stride and size 32 give (104 + 3 - 1) * 32 + 32 = 3424 bytes. A count of 0
    // is refused before end is used.
    const std::uint64_t end = (first + vertexCount - 1) * stride + layout.size;
    if (vertexCount == 0 || end > buffer->length()) {
        return nullptr;
    }
    bindArrayBuffer(buffer->name());
    current = !shared.everything && shared.arrayName == buffer->name() &&
              shared.arrayFormat == state.vertexFormat && shared.arrayStride == stride &&
              shared.arrayStart == arrayStart;
    return buffer;
}

// To be called after the pointers are set with exactly these values; recording them without
// sending would make bindStream() report stale pointers as current.
void GlDeviceBase::arraysSent(const GlVertexBuffer& buffer, std::uint32_t arrayStart) {
    shared.arrayName = buffer.name();
    shared.arrayFormat = state.vertexFormat;
    shared.arrayStride = state.stride;
    shared.arrayStart = arrayStart;
}

// ---- state ----

void GlDeviceBase::sendViewport(bool screenSpace) {
    Viewport v = state.viewport;
    // Origin first, then size against what remains, so the unsigned subtraction cannot wrap. On a
    // 640-wide target, x = 600 with width 100 becomes 40 wide, and x = 700 becomes an empty box at
    // 640.
    v.x = std::min(v.x, mode.width);
    v.y = std::min(v.y, mode.height);
    v.width = std::min(v.width, mode.width - v.x);
    v.height = std::min(v.height, mode.height - v.y);
    if (shared.everything || differs(v, shared.scissor)) {
        // Our rows run top first, so the old top-left origin needs no flip here.
        glScissor(v.x, v.y, v.width, v.height);
        shared.scissor = v;
        ++counted.stateChanges;
    }
    // Pre-transformed vertices are already in target pixels, so they get the whole target and the
    // full depth range, and the viewport acts on them through the scissor box alone. This is what
    // lets TextureFont::drawText clip by narrowing the viewport without moving its glyphs.
    const int full[4] = {0, 0, static_cast<int>(mode.width), static_cast<int>(mode.height)};
    const int part[4] = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
                         static_cast<int>(v.height)};
    const int* wanted = screenSpace ? full : part;
    const float range[2] = {screenSpace ? 0.0f : v.minZ, screenSpace ? 1.0f : v.maxZ};
    if (shared.everything ||
        std::memcmp(wanted, shared.glViewport, sizeof shared.glViewport) != 0) {
        glViewport(wanted[0], wanted[1], wanted[2], wanted[3]);
        std::memcpy(shared.glViewport, wanted, sizeof shared.glViewport);
        ++counted.stateChanges;
    }
    if (shared.everything || differs(range, shared.depthRange)) {
        sendDepthRange(range[0], range[1]);
        std::memcpy(shared.depthRange, range, sizeof range);
        ++counted.stateChanges;
    }
}

// Compares without recording: shared.render is not written here or in sendSharedRenderStates(), so
// repeated checks of a slot during one pass agree.
bool GlDeviceBase::renderChanged(RenderSlot slot) const {
    const int i = static_cast<int>(slot);
    return shared.everything || state.render[i] != shared.render[i];
}

void GlDeviceBase::enable(unsigned capability, bool on) {
    on ? glEnable(capability) : glDisable(capability);
    ++counted.stateChanges;
}

void GlDeviceBase::sendSharedRenderStates() {
    auto value = [&](RenderSlot slot) { return state.render[static_cast<int>(slot)]; };
    auto changed = [&](RenderSlot slot) { return renderChanged(slot); };
    if (changed(RenderSlot::ZEnable)) {
        enable(GL_DEPTH_TEST, value(RenderSlot::ZEnable) != 0);
    }
    if (changed(RenderSlot::ZWriteEnable)) {
        // Kept apart from the render slots because clear() needs the mask GL really has, not a
        // newer value still waiting in state.
        shared.depthMask = value(RenderSlot::ZWriteEnable) != 0;
        glDepthMask(shared.depthMask ? GL_TRUE : GL_FALSE);
        ++counted.stateChanges;
    }
    if (changed(RenderSlot::ZFunc)) {
        glDepthFunc(gl::compareFunction(value(RenderSlot::ZFunc)));
        ++counted.stateChanges;
    }
    if (changed(RenderSlot::AlphaBlendEnable)) {
        enable(GL_BLEND, value(RenderSlot::AlphaBlendEnable) != 0);
    }
    // One GL call sets both factors, so a change in either sends the pair.
    if (changed(RenderSlot::SrcBlend) || changed(RenderSlot::DestBlend)) {
        glBlendFunc(gl::blendFactor(value(RenderSlot::SrcBlend)),
                    gl::blendFactor(value(RenderSlot::DestBlend)));
        ++counted.stateChanges;
    }
    if (changed(RenderSlot::CullMode)) {
        // Rows top first keep the old screen winding as GL's: clockwise on screen is GL's
        // counter-clockwise, the front face.
        switch (static_cast<Cull>(value(RenderSlot::CullMode))) {
            case Cull::None:
                glDisable(GL_CULL_FACE);
                break;
            case Cull::Clockwise:
                glEnable(GL_CULL_FACE);
                glCullFace(GL_FRONT);
                break;
            default:
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                break;
        }
        ++counted.stateChanges;
    }
}

void GlDeviceBase::sendStageTexture(int unit) {
    GlTexture* texture = boundTexture(unit);
    bindTextureUnit(unit, texture ? texture->name() : whiteTexture);
    if (!texture) {
        return;
    }
    // Sampler state lives in the texture object in GL, per stage on the old device.
    const auto& want = state.stage[unit];
    auto value = [&](StageSlot slot) { return want[static_cast<int>(slot)]; };
    // A texture of one level has no mipmaps to choose from, so 0 is passed in place of the stage's
    // mip filter.
    const int minF = static_cast<int>(gl::minFilter(
        value(StageSlot::MinFilter), texture->levelCount() > 1 ? value(StageSlot::MipFilter) : 0));
    const int magF = static_cast<int>(gl::magFilter(value(StageSlot::MagFilter)));
    const int wrapS = static_cast<int>(gl::textureWrap(value(StageSlot::AddressU)));
    const int wrapT = static_cast<int>(gl::textureWrap(value(StageSlot::AddressV)));
    const bool all = shared.everything;
    // The values last sent are kept with the texture, as GL keeps them, so they still hold after
    // it is unbound and bound again.
    if (all || texture->minFilter != minF) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        texture->minFilter = minF;
        ++counted.stateChanges;
    }
    if (all || texture->magFilter != magF) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
        texture->magFilter = magF;
        ++counted.stateChanges;
    }
    if (all || texture->wrapS != wrapS || texture->wrapT != wrapT) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        texture->wrapS = wrapS;
        texture->wrapT = wrapT;
        counted.stateChanges += 2;
    }
}

// ---- frame ----

void GlDeviceBase::clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t) {
    useContext();
    if (!cachingEnabled) {
        shared.everything = true;
    }
    // glClear obeys the scissor box, so the viewport has to be sent first; the clear then covers
    // the current viewport and not the last draw's.
    sendViewport(false);
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        // Unpacks ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        sendClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
        // The old device clears depth whatever the depth-write state; GL obeys the mask.
        if (!shared.depthMask) {
            glDepthMask(GL_TRUE);
        }
    }
    if (mask) {
        glClear(mask);
    }
    // Back to the recorded mask: ZWriteEnable itself may not have changed, and then
    // sendSharedRenderStates() would not send it again.
    if ((flags & kClearZBuffer) && !shared.depthMask) {
        glDepthMask(GL_FALSE);
    }
}

void GlDeviceBase::present() {
    useContext();
    if (context->onWindow()) {
        int width = 0, height = 0;
        context->drawableSize(width, height);
        // The copy would otherwise be cut to the scissor box last sent.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // Rows are top first in the back buffer, bottom first on the window.
        glBlitFramebuffer(0, 0, mode.width, mode.height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        context->swap();
        // clear() and the draw calls do not bind the back buffer or enable the scissor test
        // themselves, so both are put back here.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glEnable(GL_SCISSOR_TEST);
    } else {
        context->swap();
    }
}

void GlDeviceBase::drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) {
    useContext();
    const std::uint32_t count = gl::vertexCount(type, primitiveCount);
    if (count == 0 || !prepareDraw(0, startVertex, count)) {
        return;
    }
    glDrawArrays(gl::primitiveMode(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(count));
    ++counted.draws;
    counted.primitives += primitiveCount;
}

void GlDeviceBase::drawIndexedPrimitive(PrimitiveType type, std::uint32_t, std::uint32_t,
                                        std::uint32_t startIndex, std::uint32_t primitiveCount) {
    useContext();
    auto* indices = dynamic_cast<GlIndexBuffer*>(state.indices);
    const std::uint32_t count = gl::vertexCount(type, primitiveCount);
    // Checked before indexRange() reads the indices. The 64-bit sum cannot wrap for a huge
    // startIndex.
    if (count == 0 || !indices || indices->owner() != life.get() ||
        std::uint64_t{startIndex} + count > indices->indexCount()) {
        return;
    }
    // The vertices the indices reach, so that no draw reads outside the vertex buffer.
    std::uint32_t lowest = 0, highest = 0;
    // The range passed by the caller is ignored in favour of this one: indices 5, 9 and 6 give
    // lowest 5 and a count of 5.
    indices->indexRange(startIndex, count, lowest, highest);
    if (!prepareDraw(state.baseVertex, lowest, highest - lowest + 1)) {
        return;
    }
    bindElementBuffer(indices->name());
    const bool wide = indices->format() == Format::Index32;
    // The offset is in bytes: with 16-bit indices, a startIndex of 30 begins at byte 60.
    drawElements(gl::primitiveMode(type), count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                 std::uintptr_t{startIndex} * indices->indexSize());
    ++counted.draws;
    counted.primitives += primitiveCount;
}

// Returns packed ARGB with the top row first, as the back buffer stores it. The conversion runs in
// place, which works because toArgb() reads an element before it writes the same one.
bool GlDeviceBase::readBackBuffer(std::vector<std::uint32_t>& pixels) {
    useContext();
    pixels.resize(std::size_t{mode.width} * mode.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, mode.width, mode.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    toArgb(pixels.data(), pixels);
    return glGetError() == GL_NO_ERROR;
}

void GlDeviceBase::toArgb(const std::uint32_t* rgba, std::vector<std::uint32_t>& pixels) const {
    // Bytes R, G, B, A to packed ARGB (bytes B, G, R, A).
    const std::uint32_t opaque = mode.format == Format::A8R8G8B8 ? 0 : 0xFF000000u;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = rgba[i];
        // 0x44332211 becomes 0x44112233: green and alpha stay, red and blue change places. When
        // the mode is not A8R8G8B8 the top byte is forced to 0xFF.
        pixels[i] = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF) | opaque;
    }
}

}  // namespace gfx
