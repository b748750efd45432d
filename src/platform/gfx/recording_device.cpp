/*
 * Keeps a text log of the calls made on a device, one line per call with its arguments, in call
 * order. Setters write their line and then pass the call on to NullDevice, while scene, clear,
 * present and draw calls are logged and go no further. Create calls run the other way round:
 * NullDevice makes the resource first, which then gets a name such as vb1, and later lines use
 * that name in place of the address. callsStartingWith picks lines out of the log.
 */
#include "platform/gfx/recording_device.h"

#include <cstdarg>
#include <cstdio>

namespace gfx {

namespace {

// Cuts the text at 511 characters, as vsnprintf keeps the last byte of the buffer for the
// terminator. Long lines are therefore joined from several results. A std::string can't go through
// the variable arguments; pass its c_str().
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// %g keeps six significant digits and drops trailing zeros: 1.0f reads 1 and 0.5f reads 0.5.
// Values that differ only beyond that look the same in the log.
std::string color(const ColorValue& c) {
    return format("(%g %g %g %g)", c.r, c.g, c.b, c.a);
}

std::string matrix(const Matrix& m) {
    std::string text = "[";
    for (int i = 0; i < 16; ++i) {
        // Goes row by row: i = 6 is m[1][2]. The first number has no space before it, so an
        // identity starts "[1 0 0 0 0 1".
        text += format(i == 0 ? "%g" : " %g", m.m[i / 4][i % 4]);
    }
    return text + "]";
}

}  // namespace

// The names become part of the logged lines, so a changed spelling changes what callsStartingWith
// finds. The switch has no default, which lets a compiler warn about an enumerator left out; a
// value outside the enum falls through to "?".
const char* nameOf(RenderState state) {
    switch (state) {
        case RenderState::ZEnable:
            return "ZEnable";
        case RenderState::ZWriteEnable:
            return "ZWriteEnable";
        case RenderState::AlphaTestEnable:
            return "AlphaTestEnable";
        case RenderState::SrcBlend:
            return "SrcBlend";
        case RenderState::DestBlend:
            return "DestBlend";
        case RenderState::CullMode:
            return "CullMode";
        case RenderState::ZFunc:
            return "ZFunc";
        case RenderState::AlphaRef:
            return "AlphaRef";
        case RenderState::AlphaFunc:
            return "AlphaFunc";
        case RenderState::AlphaBlendEnable:
            return "AlphaBlendEnable";
        case RenderState::FogEnable:
            return "FogEnable";
        case RenderState::SpecularEnable:
            return "SpecularEnable";
        case RenderState::Lighting:
            return "Lighting";
        case RenderState::Ambient:
            return "Ambient";
        case RenderState::LocalViewer:
            return "LocalViewer";
        case RenderState::NormalizeNormals:
            return "NormalizeNormals";
        case RenderState::PixelLighting:
            return "PixelLighting";
    }
    return "?";
}

const char* nameOf(TextureStageState state) {
    switch (state) {
        case TextureStageState::ColorOp:
            return "ColorOp";
        case TextureStageState::ColorArg1:
            return "ColorArg1";
        case TextureStageState::ColorArg2:
            return "ColorArg2";
        case TextureStageState::AlphaOp:
            return "AlphaOp";
        case TextureStageState::AlphaArg1:
            return "AlphaArg1";
        case TextureStageState::AlphaArg2:
            return "AlphaArg2";
        case TextureStageState::TexCoordIndex:
            return "TexCoordIndex";
        case TextureStageState::AddressU:
            return "AddressU";
        case TextureStageState::AddressV:
            return "AddressV";
        case TextureStageState::MagFilter:
            return "MagFilter";
        case TextureStageState::MinFilter:
            return "MinFilter";
        case TextureStageState::MipFilter:
            return "MipFilter";
        case TextureStageState::TextureTransformFlags:
            return "TextureTransformFlags";
    }
    return "?";
}

// Returns string literals, as its sibling overloads do, so the pointer stays valid and can go
// straight to a %s.
const char* nameOf(TransformState state) {
    switch (state) {
        case TransformState::View:
            return "View";
        case TransformState::Projection:
            return "Projection";
        case TransformState::Texture0:
            return "Texture0";
        case TransformState::Texture1:
            return "Texture1";
        case TransformState::World:
            return "World";
    }
    return "?";
}

const char* nameOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return "PointList";
        case PrimitiveType::LineList:
            return "LineList";
        case PrimitiveType::LineStrip:
            return "LineStrip";
        case PrimitiveType::TriangleList:
            return "TriangleList";
        case PrimitiveType::TriangleStrip:
            return "TriangleStrip";
        case PrimitiveType::TriangleFan:
            return "TriangleFan";
    }
    return "?";
}

RecordingDevice::RecordingDevice(const DisplayMode& displayMode) : NullDevice(displayMode) {}

// Returns copies in call order, so later calls don't alter the result. An empty prefix matches
// every line. "setTexture" also finds setTextureStageState; add the parenthesis, "setTexture(", to
// get the one method.
std::vector<std::string> RecordingDevice::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // Compares at most the prefix's length from the start; a line shorter than the prefix
        // doesn't match.
        if (call.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

// Const because the const getter textureStageState logs too, so `calls` has to be mutable.
void RecordingDevice::record(std::string call) const {
    calls.push_back(std::move(call));
}

// Takes the counter by reference and raises it before use, so each kind is numbered by itself from
// 1 if its counter starts at 0: vb1, vb2, ib1.
std::string RecordingDevice::remember(const void* resource, const char* kind, int& counter) {
    std::string name = format("%s%d", kind, ++counter);
    // Overwrites an older entry on purpose of correctness: the allocator may hand a freed
    // resource's address to a new one, which must then show its own name.
    names[resource] = name;
    return name;
}

std::string RecordingDevice::nameOf(const void* resource) const {
    // Keeps a null argument apart from "?", which marks a pointer that no create call here has
    // named.
    if (!resource) {
        return "null";
    }
    const auto found = names.find(resource);
    return found == names.end() ? "?" : found->second;
}

void RecordingDevice::beginScene() {
    record("beginScene()");
}
void RecordingDevice::endScene() {
    record("endScene()");
}

void RecordingDevice::clear(std::uint32_t flags, std::uint32_t colorValue, float z,
                            std::uint32_t stencil) {
    // Pads the colour to eight hex digits, so opaque black reads 0xFF000000; the flags and stencil
    // are decimal.
    record(format("clear(%u, 0x%08X, %g, %u)", flags, colorValue, z, stencil));
}

void RecordingDevice::present() {
    record("present()");
}

void RecordingDevice::setViewport(const Viewport& v) {
    // Logged before the state changes, with the arguments just as the caller gave them.
    record(
        format("setViewport(%u, %u, %u, %u, %g, %g)", v.x, v.y, v.width, v.height, v.minZ, v.maxZ));
    NullDevice::setViewport(v);
}

void RecordingDevice::setTransform(TransformState which, const Matrix& m) {
    // Needs the gfx:: prefix: inside the class the member nameOf, which takes a resource pointer,
    // hides the free functions.
    record(format("setTransform(%s, ", gfx::nameOf(which)) + matrix(m) + ")");
    NullDevice::setTransform(which, m);
}

void RecordingDevice::setMaterial(const Material& m) {
    // The lone parenthesis after the power closes the one opened in "setMaterial(". The colours
    // run diffuse, ambient, specular, emissive.
    record("setMaterial(" + color(m.diffuse) + " " + color(m.ambient) + " " + color(m.specular) +
           " " + color(m.emissive) + format(" %g)", m.power));
    NullDevice::setMaterial(m);
}

void RecordingDevice::setLight(std::uint32_t index, const Light& l) {
    // The colours run diffuse, specular, ambient here, unlike in setMaterial, and theta comes
    // before phi. Text to match against must keep that order.
    record(format("setLight(%u, type %u ", index, toValue(l.type)) + color(l.diffuse) + " " +
           color(l.specular) + " " + color(l.ambient) +
           format(" pos (%g %g %g) dir (%g %g %g) range %g falloff %g att (%g %g %g) theta %g "
                  "phi %g)",
                  l.position.x, l.position.y, l.position.z, l.direction.x, l.direction.y,
                  l.direction.z, l.range, l.falloff, l.attenuation0, l.attenuation1, l.attenuation2,
                  l.theta, l.phi));
    NullDevice::setLight(index, l);
}

void RecordingDevice::lightEnable(std::uint32_t index, bool enable) {
    record(format("lightEnable(%u, %d)", index, enable ? 1 : 0));
    NullDevice::lightEnable(index, enable);
}

void RecordingDevice::setRenderState(RenderState which, std::uint32_t value) {
    // Prints the raw value in decimal whatever the state means, so an Ambient of 0xFF000000 reads
    // 4278190080.
    record(format("setRenderState(%s, %u)", gfx::nameOf(which), value));
    NullDevice::setRenderState(which, value);
}

void RecordingDevice::setTextureStageState(std::uint32_t stage, TextureStageState which,
                                           std::uint32_t value) {
    record(format("setTextureStageState(%u, %s, %u)", stage, gfx::nameOf(which), value));
    NullDevice::setTextureStageState(stage, which, value);
}

std::uint32_t RecordingDevice::textureStageState(std::uint32_t stage,
                                                 TextureStageState which) const {
    // Reading a state adds a line as well, which counts when whole logs are compared. The line
    // holds the question, not the value returned.
    record(format("textureStageState(%u, %s)", stage, gfx::nameOf(which)));
    return NullDevice::textureStageState(stage, which);
}

void RecordingDevice::setTexture(std::uint32_t stage, Texture* texture) {
    // The unqualified nameOf is the member here, so the line shows tex1, null or "?" rather than
    // an address that would vary between runs.
    record(format("setTexture(%u, %s)", stage, nameOf(texture).c_str()));
    NullDevice::setTexture(stage, texture);
}

void RecordingDevice::setVertexShader(std::uint32_t vertexFormat) {
    record(format("setVertexShader(%u)", vertexFormat));
    NullDevice::setVertexShader(vertexFormat);
}

void RecordingDevice::setStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                      std::uint32_t stride) {
    // The lookup works because the buffer has the same pointer type as when it was remembered, so
    // both convert to the same address.
    record(format("setStreamSource(%u, %s, %u)", stream, nameOf(buffer).c_str(), stride));
    NullDevice::setStreamSource(stream, buffer, stride);
}

void RecordingDevice::setIndices(IndexBuffer* buffer, std::uint32_t baseVertex) {
    record(format("setIndices(%s, %u)", nameOf(buffer).c_str(), baseVertex));
    NullDevice::setIndices(buffer, baseVertex);
}

void RecordingDevice::drawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                    std::uint32_t primitiveCount) {
    // Nothing is drawn; the state a draw would have used is what the lines before it set up.
    record(format("drawPrimitive(%s, %u, %u)", gfx::nameOf(type), startVertex, primitiveCount));
}

void RecordingDevice::drawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex,
                                           std::uint32_t vertexCount, std::uint32_t startIndex,
                                           std::uint32_t primitiveCount) {
    // The four numbers follow the parameter order: lowest index, vertex count, first index,
    // primitive count.
    record(format("drawIndexedPrimitive(%s, %u, %u, %u, %u)", gfx::nameOf(type), minIndex,
                  vertexCount, startIndex, primitiveCount));
}

std::unique_ptr<VertexBuffer> RecordingDevice::createVertexBuffer(std::uint32_t length,
                                                                  std::uint32_t usage,
                                                                  std::uint32_t vertexFormat,
                                                                  Pool pool) {
    // Has to come before the line is logged, because the line ends with the new resource's name.
    auto buffer = NullDevice::createVertexBuffer(length, usage, vertexFormat, pool);
    // A failed creation is logged as "null" and uses up no number, so the next buffer made still
    // gets the next name in turn.
    const std::string name = buffer ? remember(buffer.get(), "vb", vertexBuffers) : "null";
    record(format("createVertexBuffer(%u, %u, %u, %u) -> %s", length, usage, vertexFormat,
                  toValue(pool), name.c_str()));
    // Handing over the unique_ptr doesn't move the buffer itself, so the address stored with its
    // name still fits.
    return buffer;
}

std::unique_ptr<IndexBuffer> RecordingDevice::createIndexBuffer(std::uint32_t length,
                                                                std::uint32_t usage,
                                                                Format indexFormat, Pool pool) {
    auto buffer = NullDevice::createIndexBuffer(length, usage, indexFormat, pool);
    // Index buffers have their own counter, so creating vertex buffers in between doesn't shift
    // their names.
    const std::string name = buffer ? remember(buffer.get(), "ib", indexBuffers) : "null";
    record(format("createIndexBuffer(%u, %u, %u, %u) -> %s", length, usage, toValue(indexFormat),
                  toValue(pool), name.c_str()));
    return buffer;
}

std::unique_ptr<Texture> RecordingDevice::createTexture(std::uint32_t width, std::uint32_t height,
                                                        std::uint32_t levels, Format pixelFormat) {
    auto texture = NullDevice::createTexture(width, height, levels, pixelFormat);
    const std::string name = texture ? remember(texture.get(), "tex", textures) : "null";
    // The name comes last, after the arrow, so a prefix search finds a texture by its size and
    // format, not by its name.
    record(format("createTexture(%u, %u, %u, %u) -> %s", width, height, levels,
                  toValue(pixelFormat), name.c_str()));
    return texture;
}

}  // namespace gfx
