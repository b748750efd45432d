// Turns the engine's recorded state into fixed-function OpenGL calls just before a draw, skipping
// what GL already holds. prepareDraw drives it: vertex arrays first, then viewport and render
// states, then either the per-pixel program with its own lighting or GL's lighting, matrices and
// texture stages. `shared` and `sent` remember what GL was told, and shared.everything makes their
// comparisons count as changed. Lighting must go before the transforms, because it loads the view
// matrix into GL's modelview. The define has to precede the GL headers, which declare the newer
// entry points only when it is set.
#define GL_GLEXT_PROTOTYPES 1
// The compatibility-profile device's state sending: the fixed-function states the next draw
// needs, by difference against what GL was last sent.

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_translate.h"

namespace gfx {

namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs one needless send,
// while a NaN equals itself and is not sent again on every draw. T must be plain data without
// pointers to compare through.
template <typename T>
bool differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

// The top byte becomes alpha: 0x80 in it gives 128 / 255, about 0.502.
void toFloats(std::uint32_t argb, float out[4]) {
    gl::unpackRgb(argb, out);
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

// GL reads four floats from this pointer, so the members of ColorValue must lie next to each other
// with r first.
const float* floats(const ColorValue& c) {
    return &c.r;
}

struct ComboSource {
    GLint source, operand;
};

// Translates a stage argument and its modifier bits into a combiner source and operand. GL's
// combiner has no source for the secondary colour, so Specular reads the primary colour like
// Diffuse. A selection without a case keeps GL_PREVIOUS, which on unit 0 means the primary colour.
ComboSource comboSource(std::uint32_t arg, bool alpha) {
    ComboSource s{GL_PREVIOUS, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
    switch (static_cast<TextureArg>(arg & kTextureArgSelectMask)) {
        case TextureArg::Diffuse:
        case TextureArg::Specular:
            s.source = GL_PRIMARY_COLOR;
            break;
        case TextureArg::Texture:
            s.source = GL_TEXTURE;
            break;
        case TextureArg::TFactor:
            s.source = GL_CONSTANT;
            break;
        case TextureArg::Current:
            s.source = GL_PREVIOUS;
            break;
    }
    const bool complement = arg & kTextureArgComplement;
    // The alpha combiner accepts only alpha operands, so the replicate bit matters for colour
    // alone. A complemented Texture argument gives GL_ONE_MINUS_SRC_COLOR for colour, and
    // GL_ONE_MINUS_SRC_ALPHA for alpha or with replicate set.
    if (alpha || (arg & kTextureArgAlphaReplicate)) {
        s.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    } else {
        s.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }
    return s;
}

// One colour or alpha operation of a stage as a GL_COMBINE setting.
void sendCombine(bool alpha, std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    // glTexEnv writes to the active texture unit, so the caller must have activated the right one.
    auto source = [&](int i, ComboSource s) {
        glTexEnvi(GL_TEXTURE_ENV, src[i], s.source);
        glTexEnvi(GL_TEXTURE_ENV, operand[i], s.operand);
    };
    // The operations below change only what differs from a plain product; Modulate2x, for one,
    // keeps this mode, so 0.5 and 0.6 give 0.3 * 2 = 0.6.
    GLint mode = GL_MODULATE;
    GLfloat scale = 1;
    ComboSource a = comboSource(arg1, alpha), b = comboSource(arg2, alpha);
    switch (static_cast<TextureOp>(op)) {
        case TextureOp::Disable:  // alpha off on a live stage: pass the colour on
            mode = GL_REPLACE;
            a = comboSource(toValue(TextureArg::Current), alpha);
            break;
        case TextureOp::SelectArg1:
            mode = GL_REPLACE;
            break;
        case TextureOp::SelectArg2:
            mode = GL_REPLACE;
            // GL_REPLACE reads slot 0 only, so the second argument has to move there.
            a = b;
            break;
        case TextureOp::Modulate2x:
            scale = 2;
            break;
        case TextureOp::Modulate4x:
            scale = 4;
            break;
        case TextureOp::Add:
        case TextureOp::AddSmooth:
            mode = GL_ADD;
            break;
        case TextureOp::AddSigned:
            // GL computes a + b - 0.5 here: 0.5 and 0.75 give 0.75.
            mode = GL_ADD_SIGNED;
            break;
        case TextureOp::AddSigned2x:
            mode = GL_ADD_SIGNED;
            scale = 2;
            break;
        case TextureOp::Subtract:
            mode = GL_SUBTRACT;
            break;
        case TextureOp::BlendDiffuseAlpha:
        case TextureOp::BlendTextureAlpha:
            // GL_INTERPOLATE gives a * c + b * (1 - c), with c from slot 2. At an alpha of 0.25
            // the result is a quarter of the first argument and three quarters of the second. No
            // other mode used here reads slot 2, so it is sent only in this case.
            mode = GL_INTERPOLATE;
            source(2,
                   {static_cast<TextureOp>(op) == TextureOp::BlendTextureAlpha ? GL_TEXTURE
                                                                               : GL_PRIMARY_COLOR,
                    GL_SRC_ALPHA});
            break;
        default:
            break;  // Modulate
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    source(0, a);
    source(1, b);
    // Sent even when it is 1, since the unit keeps its old scale: a Modulate after a Modulate4x
    // would otherwise stay four times too bright.
    glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

}  // namespace

// ---- state ----

void GlDevice::sendRenderStates() {
    // Both this call and the checks below compare against shared.render, which is overwritten only
    // at the end of the function. Recording it any earlier would hide the device's own changes.
    sendSharedRenderStates();
    auto changed = [&](RenderSlot slot) { return renderChanged(slot); };
    if (changed(RenderSlot::AlphaTestEnable)) {
        enable(GL_ALPHA_TEST, state.value(RenderSlot::AlphaTestEnable) != 0);
    }
    // One GL call takes both values, so a change of either sends both. Only the low byte of the
    // reference counts: 0x80 becomes about 0.502.
    if (changed(RenderSlot::AlphaFunc) || changed(RenderSlot::AlphaRef)) {
        glAlphaFunc(gl::compareFunction(state.value(RenderSlot::AlphaFunc)),
                    (state.value(RenderSlot::AlphaRef) & 0xFF) / 255.0f);
        ++counted.stateChanges;
    }
    if (changed(RenderSlot::NormalizeNormals)) {
        enable(GL_NORMALIZE, state.value(RenderSlot::NormalizeNormals) != 0);
    }
    if (changed(RenderSlot::Ambient)) {
        float ambient[4];
        toFloats(state.value(RenderSlot::Ambient), ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        ++counted.stateChanges;
    }
    if (changed(RenderSlot::LocalViewer)) {
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER,
                      state.value(RenderSlot::LocalViewer) ? GL_TRUE : GL_FALSE);
        ++counted.stateChanges;
    }
    // Fog is only ever switched off by the engine and has no mode here: nothing to send.
    shared.render = state.render;
}

void GlDevice::sendLighting(bool screenSpace) {
    const std::uint32_t fvf = state.vertexFormat;
    // Pre-transformed vertices and vertices without a normal are never lit, whatever the Lighting
    // state says.
    const bool lighting =
        !screenSpace && (fvf & kFvfNormal) && state.value(RenderSlot::Lighting) != 0;
    // Reduced to 0 or 1, so that two different non-zero values do not look like a change.
    const std::uint32_t specular = state.value(RenderSlot::SpecularEnable) ? 1 : 0;
    if (shared.everything || lighting != sent->lighting) {
        lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        sent->lighting = lighting;
        ++counted.stateChanges;
    }
    // Unlit vertices add their own specular colour when specular is on.
    const bool colorSum = !lighting && specular && (fvf & kFvfSpecular);
    if (shared.everything || colorSum != sent->colorSum) {
        colorSum ? glEnable(GL_COLOR_SUM) : glDisable(GL_COLOR_SUM);
        sent->colorSum = colorSum;
        ++counted.stateChanges;
    }
    if (!lighting) {
        return;
    }
    // GL has no switch for the specular part of lit vertices. It is turned off through the
    // material instead, so toggling SpecularEnable must resend the material even if the material
    // itself is unchanged.
    if (shared.everything || differs(state.material, sent->material) ||
        specular != sent->materialSpecular) {
        const Material& m = state.material;
        const ColorValue none;
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, floats(m.diffuse));
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, floats(m.ambient));
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, floats(specular ? m.specular : none));
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, floats(m.emissive));
        // GL rejects a shininess outside 0 to 128 and would keep the old one; a power of 200 is
        // sent as 128.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
        sent->material = m;
        sent->materialSpecular = specular;
        counted.stateChanges += 5;
    }
    // The view matrix is part of the comparison because GL stores lights already transformed to
    // eye space: moving the camera alone makes the stored positions stale.
    const bool lightsChanged = shared.everything || differs(state.lights, sent->lights) ||
                               differs(state.lightEnabled, sent->lightEnabled) ||
                               differs(state.view, sent->lightView);
    if (!lightsChanged) {
        return;
    }
    // GL takes light positions in eye space through the modelview matrix of the moment.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&state.view.m[0][0]);
    // GL's modelview now holds the view alone. Recording that lets sendTransforms notice when the
    // draw needs another matrix; without it, the old record could match and the draw would use the
    // wrong one.
    sent->modelview = state.view;
    for (int i = 0; i < kMaxLights; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        if (!state.lightEnabled[i]) {
            // The light's other values are not sent. Enabling it later changes lightEnabled, which
            // sends all enabled lights again.
            glDisable(id);
            continue;
        }
        const Light& l = state.lights[i];
        glLightfv(id, GL_DIFFUSE, floats(l.diffuse));
        glLightfv(id, GL_SPECULAR, floats(l.specular));
        glLightfv(id, GL_AMBIENT, floats(l.ambient));
        if (l.type == LightType::Directional) {
            // A w of 0 makes this a direction towards the light, while the engine stores the way
            // the light travels: (0, -1, 0), shining down, becomes (0, 1, 0, 0).
            const float toLight[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0};
            glLightfv(id, GL_POSITION, toLight);
        } else {
            const float position[4] = {l.position.x, l.position.y, l.position.z, 1};
            glLightfv(id, GL_POSITION, position);
        }
        glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        // phi is the full cone angle in radians and GL wants half of it in degrees: 1.0472 gives
        // 0.5236 * 57.29578, about 30. GL turns the direction by the same view matrix as the
        // positions.
        if (l.type == LightType::Spot) {
            const float direction[3] = {l.direction.x, l.direction.y, l.direction.z};
            glLightfv(id, GL_SPOT_DIRECTION, direction);
            // GL's cone has one edge: the outer one, lit evenly inside.
            glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
            glLightf(id, GL_SPOT_EXPONENT, 0);
        } else {
            // 180 is GL's special value for no cone; it must be sent because this light may have
            // been a spot before.
            glLightf(id, GL_SPOT_CUTOFF, 180);
        }
        glEnable(id);
        counted.stateChanges += 9;
    }
    std::memcpy(sent->lights, state.lights, sizeof state.lights);
    std::memcpy(sent->lightEnabled, state.lightEnabled, sizeof state.lightEnabled);
    sent->lightView = state.view;
}

void GlDevice::sendTransforms(bool screenSpace) {
    Matrix projection, modelview;
    // The finished matrices are compared rather than their inputs, so input changes that give the
    // same result send nothing.
    gl::drawTransforms(state, mode.width, mode.height, screenSpace, projection, modelview);
    if (shared.everything || differs(projection, sent->projection)) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        sent->projection = projection;
        ++counted.stateChanges;
    }
    if (shared.everything || differs(modelview, sent->modelview)) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&modelview.m[0][0]);
        sent->modelview = modelview;
        ++counted.stateChanges;
    }
}

void GlDevice::sendStages(bool screenSpace) {
    // Stages below this count are on and the others off: with a count of 1, only unit 0 textures.
    const int live = gl::liveStages(state);
    for (int unit = 0; unit < kStageCount; ++unit) {
        const auto& want = state.stage[unit];
        const bool enabled = unit < live;
        if (shared.everything || enabled != sent->unitEnabled[unit]) {
            activateUnit(unit);
            enabled ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            sent->unitEnabled[unit] = enabled;
            ++counted.stateChanges;
        }
        if (!enabled) {
            continue;
        }
        // The environment, generation and texture matrix calls below act on the active unit, which
        // must be this one by then.
        sendStageTexture(unit);
        auto& have = sent->stage[unit];
        auto changed = [&](StageSlot slot) {
            const int i = static_cast<int>(slot);
            return shared.everything || want[i] != have[i];
        };
        // The six slots go out together, because sendCombine sets up a whole combiner from an
        // operation and both its arguments.
        if (changed(StageSlot::ColorOp) || changed(StageSlot::ColorArg1) ||
            changed(StageSlot::ColorArg2) || changed(StageSlot::AlphaOp) ||
            changed(StageSlot::AlphaArg1) || changed(StageSlot::AlphaArg2)) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            sendCombine(false, want[static_cast<int>(StageSlot::ColorOp)],
                        want[static_cast<int>(StageSlot::ColorArg1)],
                        want[static_cast<int>(StageSlot::ColorArg2)]);
            sendCombine(true, want[static_cast<int>(StageSlot::AlphaOp)],
                        want[static_cast<int>(StageSlot::AlphaArg1)],
                        want[static_cast<int>(StageSlot::AlphaArg2)]);
            counted.stateChanges += 16;
        }
        // Generated coordinates, in GL's eye space, which is the old camera space.
        const int generate = static_cast<int>(gl::texCoordGeneration(state, unit, screenSpace));
        if (shared.everything || generate != sent->texGen[unit]) {
            const GLenum coords[3] = {GL_S, GL_T, GL_R};
            const GLenum enables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
            GLint modeGl = 0;
            if (generate == static_cast<int>(kTexCoordCameraSpaceReflectionVector)) {
                modeGl = GL_REFLECTION_MAP;
            } else if (generate == static_cast<int>(kTexCoordCameraSpaceNormal)) {
                modeGl = GL_NORMAL_MAP;
            }
            // Both map modes produce s, t and r from the eye-space normal; q is not generated.
            // With any other value the unit reads the coordinates from the vertices.
            for (int c = 0; c < 3; ++c) {
                if (modeGl) {
                    glTexGeni(coords[c], GL_TEXTURE_GEN_MODE, modeGl);
                    glEnable(enables[c]);
                } else {
                    glDisable(enables[c]);
                }
            }
            sent->texGen[unit] = generate;
            counted.stateChanges += 3;
        }
        const Matrix matrix = gl::textureMatrix(state, unit, screenSpace);
        if (shared.everything || differs(matrix, sent->textureMatrix[unit])) {
            glMatrixMode(GL_TEXTURE);
            glLoadMatrixf(&matrix.m[0][0]);
            sent->textureMatrix[unit] = matrix;
            ++counted.stateChanges;
        }
        // Recorded last, since the checks above read `have` through a reference.
        have = want;
    }
}

bool GlDevice::sendVertexArrays(std::uint32_t firstVertex, std::uint32_t vertexCount) {
    bool current = false;
    // The arrays start at vertex 0 of the buffer, so the draw call itself picks the vertices. A
    // null result means that the range does not fit and fails the draw; `current` means that
    // nothing needs pointing again.
    GlVertexBuffer* buffer = bindStream(0, firstVertex, vertexCount, current);
    if (!buffer || current) {
        return buffer != nullptr;
    }
    const gl::VertexLayout layout = gl::vertexLayout(state.vertexFormat);
    const std::uint32_t stride = state.stride;
    // With a buffer bound, GL takes the pointer argument as a byte offset into it.
    auto at = [](int offset) { return reinterpret_cast<const void*>(std::intptr_t{offset}); };
    // The rhw of pre-transformed vertices is left out: every vertex of a draw has the same.
    glVertexPointer(3, GL_FLOAT, stride, at(layout.position));
    // A negative offset marks a component the format lacks. Its array is switched off and a
    // constant sent, as GL leaves the current value undefined after a draw that read it from an
    // array.
    if (layout.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, at(layout.normal));
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 0);
    }
    if (layout.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        // Packed ARGB lies in little-endian memory as B, G, R, A, which is the order GL_BGRA
        // reads.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.diffuse));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // White leaves a texture unchanged when multiplied with it, just as the black secondary
        // colour below adds nothing.
        glColor4f(1, 1, 1, 1);
    }
    if (layout.specular >= 0) {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(layout.specular));
    } else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColor3f(0, 0, 0);
    }
    // Units that are off now are pointed as well: switching a stage on later does not change
    // buffer, format or stride, so it would not bring the draw back here.
    for (int unit = 0; unit < kStageCount; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        // Both vertex formats carry one coordinate set, which every stage reads.
        if (layout.texCoord >= 0) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, at(layout.texCoord));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // Must follow the pointer calls, as it records them for the next bindStream to compare with.
    arraysSent(*buffer, 0);
    counted.stateChanges += 6;
    return true;
}

bool GlDevice::prepareDraw(std::uint32_t baseVertex, std::uint32_t firstVertex,
                           std::uint32_t vertexCount) {
    // With caching off, each draw starts as if nothing were known about GL.
    if (!stateCaching()) {
        shared.everything = true;
    }
    const bool screenSpace = (state.vertexFormat & kFvfXyzRhw) != 0;
    // Indexed draws add the base vertex in the draw call itself.
    if (!sendVertexArrays(baseVertex + firstVertex, vertexCount)) {
        // shared.everything stays set on a failed draw, so the next one still sends all. The range
        // checked includes the base: base 100, first 20 and count 50 need vertices 120 to 169.
        return false;
    }
    sendViewport(screenSpace);
    sendRenderStates();
    const bool perPixel = pixel::drawsPerPixel(state);
    if (perPixel && !pixelProgramReady()) {
        return false;
    }
    useProgram(perPixel);
    if (perPixel) {
        sendPixelLighting();
        // What was to be sent of GL's own pipeline still is.
        sent->fixedStale = sent->fixedStale || shared.everything;
    } else {
        // Makes up for per-pixel draws. If the first draw is per-pixel with `everything` set, it
        // leaves fixedStale true and `everything` false; the next fixed-function draw raises
        // `everything` again here, for the three calls below.
        shared.everything = shared.everything || sent->fixedStale;
        sendLighting(screenSpace);
        sendTransforms(screenSpace);
        sendStages(screenSpace);
        sent->fixedStale = false;
    }
    // Cleared only here, because the senders above all read it.
    shared.everything = false;
    return true;
}

}  // namespace gfx
