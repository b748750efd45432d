/*
 * Works out, from the device state alone, the values a draw sends to its shader program and the
 * constants that program is built with. The transforms come first, since the normal matrix is
 * derived from the modelview just computed. The choice between lit and unlit follows, and the
 * lights and material are filled for lit draws alone. The texture stages and the alpha test come
 * last and make up the description by which a program is chosen.
 */
#include "platform/gfx/gles_uniforms.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/gl_translate.h"

namespace gfx::gles {

namespace {

// Packs the enabled lights to the front: with lights 0 and 3 on, they land in entries 0 and 1 and
// the count is 2. The reset leaves zeros in the entries past the count.
void lightsFor(const DeviceState& state, Lights& out) {
    out = Lights{};
    for (int i = 0; i < kMaxLights; ++i) {
        if (!state.lightEnabled[i]) {
            continue;
        }
        const Light& l = state.lights[i];
        const int n = out.count++;
        // Positions and directions in view space, where the lighting is worked out.
        if (l.type == LightType::Directional) {
            // The direction is negated so that it points towards the light, as a position does;
            // the fourth component tells the two apart, 0 for a direction and 1 for a point.
            gl::copy3(transformNormal({-l.direction.x, -l.direction.y, -l.direction.z}, state.view),
                      out.position[n]);
            out.position[n][3] = 0;
        } else {
            gl::copy3(transformCoord(l.position, state.view), out.position[n]);
            out.position[n][3] = 1;
        }
        // A real cone stores a cosine from 0 to 1, so -2 cannot be confused with one.
        out.spot[n][3] = -2;  // no cone
        if (l.type == LightType::Spot) {
            gl::copy3(normalize(transformNormal(l.direction, state.view)), out.spot[n]);
            // One edge, the outer one, lit evenly inside: as the fixed-function device.
            const float cutoff = std::clamp(l.phi * 0.5f, 0.0f, 1.5707964f);
            // phi is the full angle of the cone, hence the half: a phi of 90 degrees gives a
            // cutoff of 45 degrees and stores about 0.707.
            out.spot[n][3] = std::cos(cutoff);
        }
        out.attenuation[n][0] = l.attenuation0;
        out.attenuation[n][1] = l.attenuation1;
        out.attenuation[n][2] = l.attenuation2;
        gl::copy3(l.ambient, out.ambient[n]);
        gl::copy3(l.diffuse, out.diffuse[n]);
        gl::copy3(l.specular, out.specular[n]);
    }
}

// With the test off the result is the same whatever AlphaFunc was left at, so a stale function
// does not call for another program.
int compareOrAlways(const DeviceState& state) {
    return state.value(RenderSlot::AlphaTestEnable)
               ? static_cast<int>(state.value(RenderSlot::AlphaFunc))
               : static_cast<int>(Compare::Always);
}

}  // namespace

void uniformsFor(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                 bool screenSpace, Uniforms& out, Stages& st) {
    Transforms& t = out.transforms;
    gl::drawTransforms(state, width, height, screenSpace, t.projection, t.modelview);
    gl::normalMatrix(t.modelview, t.normalMatrix);

    const std::uint32_t fvf = state.vertexFormat;
    const bool specular = state.value(RenderSlot::SpecularEnable) != 0;
    Lighting& l = out.lighting;
    // Pre-transformed vertices and those without a normal are unlit even when the Lighting state
    // is on.
    l.enabled = !screenSpace && (fvf & kFvfNormal) && state.value(RenderSlot::Lighting);
    l.normalize = state.value(RenderSlot::NormalizeNormals) != 0;
    l.localViewer = state.value(RenderSlot::LocalViewer) != 0;
    // Unlit vertices add their own specular colour when specular is on.
    l.vertexSpecular = !l.enabled && specular && (fvf & kFvfSpecular);
    gl::unpackRgb(state.value(RenderSlot::Ambient), l.sceneAmbient);

    // For an unlit draw the lights and the surface in `out` keep what the caller had there.
    if (l.enabled) {
        lightsFor(state, out.lights);
        const Material& m = state.material;
        Surface& s = out.surface;
        s.diffuse[0] = m.diffuse.r;
        s.diffuse[1] = m.diffuse.g;
        s.diffuse[2] = m.diffuse.b;
        s.diffuse[3] = m.diffuse.a;
        gl::copy3(m.ambient, s.ambient);
        // A lit draw has no specular flag of its own; a black material specular is what turns the
        // highlights off.
        gl::copy3(specular ? m.specular : ColorValue{}, s.specular);
        gl::copy3(m.emissive, s.emissive);
        // 0 to 128 is the range OpenGL's fixed-function shininess accepts.
        s.power = std::clamp(m.power, 0.0f, 128.0f);
    }

    // Starting from zeros keeps entries past the count equal between setups that differ only in
    // dead stages.
    st = Stages{};
    st.count = gl::liveStages(state);
    for (int i = 0; i < kStageCount; ++i) {
        const auto& stage = state.stage[i];
        auto value = [&](StageSlot slot) {
            return static_cast<int>(stage[static_cast<int>(slot)]);
        };
        // The generation mode sits in the upper 16 bits, so 0x20000 becomes 2. This and the matrix
        // are filled for dead stages too.
        out.texturing.generate[i] =
            static_cast<int>(gl::texCoordGeneration(state, i, screenSpace) >> 16);
        out.texturing.matrix[i] = gl::textureMatrix(state, i, screenSpace);
        if (i >= st.count) {
            continue;
        }
        st.color[i][0] = value(StageSlot::ColorOp);
        st.color[i][1] = value(StageSlot::ColorArg1);
        st.color[i][2] = value(StageSlot::ColorArg2);
        st.alpha[i][0] = value(StageSlot::AlphaOp);
        st.alpha[i][1] = value(StageSlot::AlphaArg1);
        st.alpha[i][2] = value(StageSlot::AlphaArg2);
    }
    st.alphaFunc = compareOrAlways(state);
    // Only the low byte counts: 0x80 becomes 128 / 255, about 0.502.
    out.alphaRef = (state.value(RenderSlot::AlphaRef) & 0xFF) / 255.0f;
}

}  // namespace gfx::gles
