// Compiled against the OpenGL ES 3 header: the device uses nothing else.
#include "platform/gfx/gles_device.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_translate.h"
#include "platform/gfx/gles_shaders.h"
#include "platform/gfx/pixel_shaders.h"

namespace gfx {

namespace {

// Compares raw bytes, so 0.0 and -0.0 count as different, and padding inside T would take part as
// well. Types passed here should be plain data without pointers to contents.
template <typename T>
bool differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

// The fragment shader's constants for a program made for `stages`.
std::string definitionsFor(const gles::Stages& stages) {
    // Large enough: the fixed text is about 200 characters and the fourteen numbers take at most
    // 11 each.
    char text[512];
    std::snprintf(text, sizeof text,
                  "#define STAGE_COUNT %d\n#define COLOR_STAGE0 ivec3(%d, %d, %d)\n"
                  "#define COLOR_STAGE1 ivec3(%d, %d, %d)\n#define ALPHA_STAGE0 ivec3(%d, %d, %d)\n"
                  "#define ALPHA_STAGE1 ivec3(%d, %d, %d)\n#define ALPHA_FUNC %d\n",
                  stages.count, stages.color[0][0], stages.color[0][1], stages.color[0][2],
                  stages.color[1][0], stages.color[1][1], stages.color[1][2], stages.alpha[0][0],
                  stages.alpha[0][1], stages.alpha[0][2], stages.alpha[1][0], stages.alpha[1][1],
                  stages.alpha[1][2], stages.alphaFunc);
    return text;
}

// A 16-bit texel from the old A-R-G-B order to the ES R-G-B-A one.
std::uint16_t rgba5551(std::uint16_t argb, bool hasAlpha) {
    // Colour moves up one bit and alpha drops from the top bit to the lowest: 0xFC00, opaque full
    // red, becomes 0xF801. Without alpha the top bit is ignored and the low bit set, so the texel
    // is opaque.
    return static_cast<std::uint16_t>(((argb & 0x7FFF) << 1) | (hasAlpha ? argb >> 15 : 1));
}
std::uint16_t rgba4444(std::uint16_t argb, bool hasAlpha) {
    // The same move by four bits: 0x8F00 becomes 0xF008 with alpha and 0xF00F without.
    return static_cast<std::uint16_t>(((argb & 0x0FFF) << 4) | (hasAlpha ? argb >> 12 : 0xF));
}

}  // namespace

GlesDevice::~GlesDevice() {
    // Deleting GL names acts on the current context, so this device's own must be made current
    // first.
    useContext();
    for (const Program& program : programs) {
        glDeleteProgram(program.name);
    }
    pixelProgram.release();
}

bool GlesDevice::start(std::string& error) {
    if (!startShared(error)) {
        return false;
    }
    glEnableVertexAttribArray(gles::kPosition);
    // The program of the default states and the per-pixel one, made now so that a shader the
    // driver refuses shows at once; the per-pixel one is left current.
    gles::Uniforms uniforms;
    // Filled from the starting state; only `stages` is used, to choose the program, and the
    // uniform values are dropped because each draw works them out again.
    gles::Stages stages;
    gles::uniformsFor(state, mode.width, mode.height, false, uniforms, stages);
    if (!useProgram(stages, error) ||
        !pixelProgram.make(pixel::kVertexPreludeEs, pixel::kFragmentPreludeEs, error)) {
        return false;
    }
    // Records what make left current. currentProgram holds either an index into `programs` or
    // kPixelProgram, and has to follow each glUseProgram, or a later draw would skip a switch it
    // needs.
    currentProgram = kPixelProgram;
    ++counted.stateChanges;
    return true;
}

// Finds the program made for exactly these stages, or makes it, and leaves it current. The search
// is linear, and programs stay until the device goes, so each distinct set of stages is normally
// compiled once.
bool GlesDevice::useProgram(const gles::Stages& stages, std::string& error) {
    std::size_t index = 0;
    while (index < programs.size() && differs(programs[index].stages, stages)) {
        ++index;
    }
    // makeProgram appends, so on success `index`, which was the old size, names the new entry.
    if (index == programs.size() && !makeProgram(stages, error)) {
        return false;
    }
    // False right after makeProgram, which has already made the new program current and counted
    // the change.
    if (currentProgram != index) {
        glUseProgram(programs[index].name);
        currentProgram = index;
        ++counted.stateChanges;
    }
    return true;
}

bool GlesDevice::makeProgram(const gles::Stages& stages, std::string& error) {
    const std::string definitions = definitionsFor(stages);
    // The version part comes first because GLSL allows no other statement before #version. In the
    // fragment shader the definitions follow it, ahead of the body that they configure.
    const char* const vertex[] = {gles::kVersion, gles::kVertexShader};
    const char* const fragment[] = {gles::kVersion, definitions.c_str(), gles::kFragmentShader};
    const GLuint name = gl::buildProgram(vertex, 2, fragment, 3, error);
    if (!name) {
        return false;
    }
    Program program;
    program.stages = stages;
    program.name = name;
    // A uniform that the compiler dropped as unused gives -1, and glUniform calls silently ignore
    // that location, so sendUniforms need not know which uniforms a given set of stages keeps.
    auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    Locations& l = program.locations;
    l.projection = at("uProjection");
    l.modelview = at("uModelview");
    l.normalMatrix = at("uNormalMatrix");
    l.lighting = at("uLighting");
    l.normalize = at("uNormalize");
    l.localViewer = at("uLocalViewer");
    l.vertexSpecular = at("uVertexSpecular");
    l.sceneAmbient = at("uSceneAmbient");
    l.lightCount = at("uLightCount");
    l.lightPosition = at("uLightPosition");
    l.lightSpot = at("uLightSpot");
    l.lightAttenuation = at("uLightAttenuation");
    l.lightAmbient = at("uLightAmbient");
    l.lightDiffuse = at("uLightDiffuse");
    l.lightSpecular = at("uLightSpecular");
    l.materialDiffuse = at("uMaterialDiffuse");
    l.materialAmbient = at("uMaterialAmbient");
    l.materialSpecular = at("uMaterialSpecular");
    l.materialEmissive = at("uMaterialEmissive");
    l.materialPower = at("uMaterialPower");
    l.texGen = at("uTexGen");
    l.textureMatrix = at("uTextureMatrix");
    l.alphaRef = at("uAlphaRef");
    // glUniform1i writes to the current program, so this must come first. The samplers keep their
    // units 0 and 1 for the program's life and are not sent again.
    glUseProgram(name);
    glUniform1i(at("uTexture0"), 0);
    glUniform1i(at("uTexture1"), 1);
    // Taken before push_back, when the size is still the index the new program will get.
    currentProgram = programs.size();
    programs.push_back(program);
    ++counted.stateChanges;
    if (glGetError() != GL_NO_ERROR) {
        error = "the shader program's set-up failed";
        return false;
    }
    return true;
}

// Gives GL a pointer to rowCount rows of one level, and in `out` the formats that describe them.
// The pointer is either into the level's own memory or into `texels`, which the next conversion
// overwrites, so it must be used before then. The loops read the texels as one run without
// stepping by pitch, which requires rows with no gap between them.
const void* GlesDevice::texelsToSend(const GlTexture& texture, std::uint32_t index,
                                     std::uint32_t firstRow, std::uint32_t rowCount,
                                     gl::TextureFormat& out) {
    const auto& level = texture.level(index);
    const std::size_t count = std::size_t{level.width} * rowCount;
    // Only the start uses the pitch: row 3 at a pitch of 256 begins at byte 768.
    const std::uint8_t* bytes =
        level.bytes.data() + std::size_t{firstRow} * static_cast<std::size_t>(level.pitch);
    GLenum internalFormat = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    const Format f = texture.format();
    if (f == Format::A8R8G8B8 || f == Format::X8R8G8B8) {
        // Bytes B, G, R, A to R, G, B, A; X8 reads as opaque.
        texels.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            texels[i * 4] = bytes[i * 4 + 2];
            texels[i * 4 + 1] = bytes[i * 4 + 1];
            texels[i * 4 + 2] = bytes[i * 4];
            texels[i * 4 + 3] = f == Format::A8R8G8B8 ? bytes[i * 4 + 3] : 0xFF;
        }
        bytes = texels.data();
    } else if (f == Format::R5G6B5) {
        // The one format sent without conversion, straight from the level's memory.
        internalFormat = GL_RGB565;
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;  // the same bits: red highest
    } else {
        // The remaining formats are taken as 16-bit: either 4-4-4-4, or 5-5-5 with one top bit.
        // For the X kinds that top part is not alpha and is replaced by opaque.
        const bool fourBits = f == Format::A4R4G4B4 || f == Format::X4R4G4B4;
        const bool hasAlpha = f == Format::A4R4G4B4 || f == Format::A1R5G5B5;
        internalFormat = fourBits ? GL_RGBA4 : GL_RGB5_A1;
        type = fourBits ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_SHORT_5_5_5_1;
        texels.resize(count * 2);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t texel;
            // Copied through a local because a byte pointer gives no promise of 16-bit alignment.
            std::memcpy(&texel, bytes + i * 2, 2);
            texel = fourBits ? rgba4444(texel, hasAlpha) : rgba5551(texel, hasAlpha);
            std::memcpy(texels.data() + i * 2, &texel, 2);
        }
        bytes = texels.data();
    }
    out = {internalFormat, format, type};
    return bytes;
}

// ES has only the float form of this call, which is why it is left to the device for each profile.
void GlesDevice::sendDepthRange(float nearZ, float farZ) {
    glDepthRangef(nearZ, farZ);
}

// As with the depth range, ES takes a float; GL clamps it to 0..1.
void GlesDevice::sendClearDepth(float z) {
    glClearDepthf(z);
}

// `offset` is in bytes from the start of the bound index buffer; GL takes it in the form of a
// pointer. No base vertex can be passed, since ES 3.0 has no such draw call.
void GlesDevice::drawElements(unsigned modeGl, std::uint32_t count, unsigned indexType,
                              std::uintptr_t offset) {
    // The vertex arrays start at the base vertex (sendVertexArrays).
    glDrawElements(modeGl, static_cast<GLsizei>(count), indexType,
                   reinterpret_cast<const void*>(offset));
}

// Points the five attributes at the bound stream. False means that there is no usable buffer; true
// with `current` set means that the arrays from an earlier draw still hold and nothing needs
// sending.
bool GlesDevice::sendVertexArrays(std::uint32_t baseVertex, std::uint32_t firstVertex,
                                  std::uint32_t vertexCount) {
    bool current = false;
    GlVertexBuffer* buffer = bindStream(baseVertex, firstVertex, vertexCount, current);
    if (!buffer || current) {
        return buffer != nullptr;
    }
    const gl::VertexLayout layout = gl::vertexLayout(state.vertexFormat);
    const std::uint32_t stride = state.stride;
    // Adding the base vertex here makes index 0 mean that vertex: base vertex 100 with a stride of
    // 32 starts at byte 3200, and a normal at offset 12 is read from 3212. A change of base vertex
    // therefore needs the pointers sent again.
    const std::uintptr_t start = std::uintptr_t{baseVertex} * stride;
    auto array = [&](GLuint location, int offset, GLint size, GLenum type, bool normalized,
                     const float(&otherwise)[4]) {
        // A part missing from the format gets a constant instead. The array must be disabled for
        // GL to use it; left enabled, it would go on reading through the previous format's
        // pointer.
        if (offset < 0) {
            glDisableVertexAttribArray(location);
            glVertexAttrib4fv(location, otherwise);
            return;
        }
        // Needed each time, as an earlier format without this part may have disabled the array.
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(start + offset));
    };
    // The rhw of pre-transformed vertices is left out: every vertex of a draw has the same.
    const float zero[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    array(gles::kPosition, layout.position, 3, GL_FLOAT, false, zero);
    array(gles::kNormal, layout.normal, 3, GL_FLOAT, false, zero);
    // Normalized bytes arrive as 0..1 in memory order, which for a packed ARGB colour on a
    // little-endian machine is blue first. The white default reads the same in either order.
    array(gles::kDiffuse, layout.diffuse, 4, GL_UNSIGNED_BYTE, true, white);
    array(gles::kSpecular, layout.specular, 4, GL_UNSIGNED_BYTE, true, zero);
    array(gles::kTexCoord, layout.texCoord, 2, GL_FLOAT, false, zero);
    // Reported only after all five attributes are set, so the record never runs ahead of GL.
    arraysSent(*buffer, baseVertex);
    counted.stateChanges += 5;
    return true;
}

// Sends the groups of `wanted` that differ from what the current program last received. GL keeps
// uniform values per program, so each Program has its own `sent` copy. useProgram must have run
// before this: currentProgram is used as an index here and may not be kPixelProgram.
void GlesDevice::sendUniforms() {
    Program& program = programs[currentProgram];
    gles::Uniforms& sentUniforms = program.sent;
    // A program's first use sends every group, since its `sent` copy does not yet describe what GL
    // holds.
    const bool all = shared.everything || !program.sentOnce;
    program.sentOnce = true;
    const Locations& l = program.locations;
    // Stores the wanted value as well as testing it, so a true result obliges the caller to send
    // the whole group at once.
    auto changed = [&](const auto& want, auto& have) {
        if (!all && !differs(want, have)) {
            return false;
        }
        have = want;
        ++counted.stateChanges;
        return true;
    };
    const gles::Transforms& t = wanted.transforms;
    if (changed(t, sentUniforms.transforms)) {
        // No transpose is asked for: our row-vector matrices, stored row by row, have the same
        // memory layout as GL's column-vector matrices stored column by column.
        glUniformMatrix4fv(l.projection, 1, GL_FALSE, &t.projection.m[0][0]);
        glUniformMatrix4fv(l.modelview, 1, GL_FALSE, &t.modelview.m[0][0]);
        glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, t.normalMatrix);
    }
    const gles::Lighting& g = wanted.lighting;
    if (changed(g, sentUniforms.lighting)) {
        glUniform1i(l.lighting, g.enabled);
        glUniform1i(l.normalize, g.normalize);
        glUniform1i(l.localViewer, g.localViewer);
        glUniform1i(l.vertexSpecular, g.vertexSpecular);
        glUniform3fv(l.sceneAmbient, 1, g.sceneAmbient);
    }
    const gles::Lights& lights = wanted.lights;
    if (changed(lights, sentUniforms.lights)) {
        glUniform1i(l.lightCount, lights.count);
        // The whole arrays go out whatever the count, which matches the comparison of the whole
        // group; lightCount tells the shader how many lights to use.
        glUniform4fv(l.lightPosition, kMaxLights, &lights.position[0][0]);
        glUniform4fv(l.lightSpot, kMaxLights, &lights.spot[0][0]);
        glUniform3fv(l.lightAttenuation, kMaxLights, &lights.attenuation[0][0]);
        glUniform3fv(l.lightAmbient, kMaxLights, &lights.ambient[0][0]);
        glUniform3fv(l.lightDiffuse, kMaxLights, &lights.diffuse[0][0]);
        glUniform3fv(l.lightSpecular, kMaxLights, &lights.specular[0][0]);
    }
    const gles::Surface& s = wanted.surface;
    if (changed(s, sentUniforms.surface)) {
        glUniform4fv(l.materialDiffuse, 1, s.diffuse);
        glUniform3fv(l.materialAmbient, 1, s.ambient);
        glUniform3fv(l.materialSpecular, 1, s.specular);
        glUniform3fv(l.materialEmissive, 1, s.emissive);
        glUniform1f(l.materialPower, s.power);
    }
    const gles::Texturing& x = wanted.texturing;
    if (changed(x, sentUniforms.texturing)) {
        glUniform1iv(l.texGen, kStageCount, x.generate);
        glUniformMatrix4fv(l.textureMatrix, kStageCount, GL_FALSE, &x.matrix[0].m[0][0]);
    }
    if (changed(wanted.alphaRef, sentUniforms.alphaRef)) {
        glUniform1f(l.alphaRef, wanted.alphaRef);
    }
}

// Makes the per-pixel program current and gives it its uniforms and textures. It takes the place
// of useProgram and sendUniforms for such draws.
void GlesDevice::sendPixelLighting() {
    if (shared.everything || currentProgram != kPixelProgram) {
        glUseProgram(pixelProgram.name());
        currentProgram = kPixelProgram;
        ++counted.stateChanges;
    }
    // Must come before the texture choice below, which reads the stages it fills in.
    pixel::uniformsFor(state, mode.width, mode.height, wantedPixel);
    counted.stateChanges += pixelProgram.send(wantedPixel, shared.everything);
    // Stage 0 modulates whatever its operation; a stage switched off reads white.
    gl::liveStages(state) > 0 ? sendStageTexture(0) : bindTextureUnit(0, whiteTexture);
    if (wantedPixel.stages.addsTexture1) {
        sendStageTexture(1);
    }
}

// Brings GL up to date with `state` before a draw; on false the caller must not draw. The arrays
// come first, so a draw without a buffer stops before other state is sent. The program must be
// chosen before its uniforms, which go to whichever program is current.
bool GlesDevice::prepareDraw(std::uint32_t baseVertex, std::uint32_t firstVertex,
                             std::uint32_t vertexCount) {
    if (!stateCaching()) {
        // With caching off, each draw starts as if GL's state were unknown and sends everything
        // again.
        shared.everything = true;
    }
    const bool screenSpace = (state.vertexFormat & kFvfXyzRhw) != 0;
    if (!sendVertexArrays(baseVertex, firstVertex, vertexCount)) {
        return false;
    }
    sendViewport(screenSpace);
    sendSharedRenderStates();
    // Copied after the send, so that it stands for the render states already handed over.
    shared.render = state.render;
    if (pixel::drawsPerPixel(state)) {
        sendPixelLighting();
        // Cleared only on the paths that succeed; a draw that returns false leaves the flag set,
        // and the next one still sends everything.
        shared.everything = false;
        return true;
    }
    gles::uniformsFor(state, mode.width, mode.height, screenSpace, wanted, wantedStages);
    // Needed for the call only: the text is dropped, and the caller learns of a failed build from
    // the false result.
    std::string error;
    if (!useProgram(wantedStages, error)) {
        return false;
    }
    sendUniforms();
    // Units beyond the live stages keep their old textures, as this program was made for exactly
    // `count` stages.
    for (int unit = 0; unit < wantedStages.count; ++unit) {
        sendStageTexture(unit);
    }
    shared.everything = false;
    return true;
}

}  // namespace gfx
