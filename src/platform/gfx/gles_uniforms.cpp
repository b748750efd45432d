#include "platform/gfx/gles_uniforms.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/gl_translate.h"

namespace gfx::gles {

namespace {

std::uint32_t renderValue(const DeviceState& s, RenderSlot slot) {
    return s.render[static_cast<int>(slot)];
}

void copy3(const ColorValue& c, float out[3]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

void copy3(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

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
            copy3(transformNormal({-l.direction.x, -l.direction.y, -l.direction.z}, state.view),
                  out.position[n]);
            out.position[n][3] = 0;
        } else {
            copy3(transformCoord(l.position, state.view), out.position[n]);
            out.position[n][3] = 1;
        }
        out.spot[n][3] = -2;  // no cone
        if (l.type == LightType::Spot) {
            copy3(normalize(transformNormal(l.direction, state.view)), out.spot[n]);
            // One edge, the outer one, lit evenly inside: as the fixed-function device.
            const float cutoff = std::clamp(l.phi * 0.5f, 0.0f, 1.5707964f);
            out.spot[n][3] = std::cos(cutoff);
        }
        out.attenuation[n][0] = l.attenuation0;
        out.attenuation[n][1] = l.attenuation1;
        out.attenuation[n][2] = l.attenuation2;
        copy3(l.ambient, out.ambient[n]);
        copy3(l.diffuse, out.diffuse[n]);
        copy3(l.specular, out.specular[n]);
    }
}

int compareOrAlways(const DeviceState& state) {
    return renderValue(state, RenderSlot::AlphaTestEnable)
               ? static_cast<int>(renderValue(state, RenderSlot::AlphaFunc))
               : static_cast<int>(Compare::Always);
}

}  // namespace

void uniformsFor(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                 bool screenSpace, Uniforms& out, Stages& st) {
    Transforms& t = out.transforms;
    gl::drawTransforms(state, width, height, screenSpace, t.projection, t.modelview);
    gl::normalMatrix(t.modelview, t.normalMatrix);

    const std::uint32_t fvf = state.vertexFormat;
    const bool specular = renderValue(state, RenderSlot::SpecularEnable) != 0;
    Lighting& l = out.lighting;
    l.enabled = !screenSpace && (fvf & kFvfNormal) && renderValue(state, RenderSlot::Lighting);
    l.normalize = renderValue(state, RenderSlot::NormalizeNormals) != 0;
    l.localViewer = renderValue(state, RenderSlot::LocalViewer) != 0;
    // Unlit vertices add their own specular colour when specular is on.
    l.vertexSpecular = !l.enabled && specular && (fvf & kFvfSpecular);
    const std::uint32_t ambient = renderValue(state, RenderSlot::Ambient);
    l.sceneAmbient[0] = ((ambient >> 16) & 0xFF) / 255.0f;
    l.sceneAmbient[1] = ((ambient >> 8) & 0xFF) / 255.0f;
    l.sceneAmbient[2] = (ambient & 0xFF) / 255.0f;

    if (l.enabled) {
        lightsFor(state, out.lights);
        const Material& m = state.material;
        Surface& s = out.surface;
        s.diffuse[0] = m.diffuse.r;
        s.diffuse[1] = m.diffuse.g;
        s.diffuse[2] = m.diffuse.b;
        s.diffuse[3] = m.diffuse.a;
        copy3(m.ambient, s.ambient);
        copy3(specular ? m.specular : ColorValue{}, s.specular);
        copy3(m.emissive, s.emissive);
        s.power = std::clamp(m.power, 0.0f, 128.0f);
    }

    st = Stages{};
    st.count = gl::liveStages(state);
    for (int i = 0; i < kStageCount; ++i) {
        const auto& stage = state.stage[i];
        auto value = [&](StageSlot slot) {
            return static_cast<int>(stage[static_cast<int>(slot)]);
        };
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
    out.alphaRef = (renderValue(state, RenderSlot::AlphaRef) & 0xFF) / 255.0f;
}

}  // namespace gfx::gles
