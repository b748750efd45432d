/*
 * Turns the device state into plain uniform values for the per-pixel lighting program.
 * drawsPerPixel tells whether a draw qualifies, and uniformsFor then fills one group after
 * another: transforms, lights, surface, texture stage and alpha test. The results are later
 * compared group by group with what the program was last sent, so equal states should give equal
 * bytes.
 */
#include "platform/gfx/pixel_lighting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/gfx/gl_translate.h"

namespace gfx::pixel {

namespace {

// The cosine of half a full cone angle; angles past a half turn open the cone fully.
float halfAngleCosine(float fullAngle) {
    // A full angle of 1.0472 (60 degrees) becomes cos(0.5236), about 0.866. A negative angle
    // counts as 0 and gives 1.
    return std::cos(std::clamp(fullAngle * 0.5f, 0.0f, 3.14159265f));
}

void lightsFor(const DeviceState& state, Lights& out) {
    // Clears the slots past the count too, so that leftovers of a light now disabled can't make
    // the group look changed.
    out = Lights{};
    for (int i = 0; i < kMaxLights; ++i) {
        if (!state.lightEnabled[i]) {
            continue;
        }
        const Light& l = state.lights[i];
        // Packs the lights: with only 0 and 3 enabled they land in slots 0 and 1, and count ends
        // at 2.
        const int n = out.count++;
        if (l.type == LightType::Directional) {
            // The state holds the way the light travels, while the shader's dot product needs the
            // way back to the light.
            const Vector3 toLight = {-l.direction.x, -l.direction.y, -l.direction.z};
            gl::copy3(normalize(transformNormal(toLight, state.view)), out.position[n]);
            out.position[n][3] = 0;
        } else {
            gl::copy3(transformCoord(l.position, state.view), out.position[n]);
            out.position[n][3] = 1;
        }
        if (l.type == LightType::Spot) {
            gl::copy3(normalize(transformNormal(l.direction, state.view)), out.spot[n]);
            out.spot[n][3] = 1;
            out.shape[n][0] = halfAngleCosine(l.phi);
            out.shape[n][1] = halfAngleCosine(l.theta);
        }
        // No window for a range of 0, FLT_MAX, infinity or NaN.
        out.shape[n][2] = l.range > 0 && l.range < FLT_MAX ? 1 / l.range : 0;
        gl::copy3(l.diffuse, out.diffuse[n]);
        gl::copy3(l.specular, out.specular[n]);
    }
}

}  // namespace

bool drawsPerPixel(const DeviceState& state) {
    const std::uint32_t fvf = state.vertexFormat;
    return state.value(RenderSlot::PixelLighting) != 0 && state.value(RenderSlot::Lighting) != 0 &&
           (fvf & kFvfXyzRhw) == 0 && (fvf & kFvfNormal) != 0;
}

void uniformsFor(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                 Uniforms& out) {
    Transforms& t = out.transforms;
    gl::drawTransforms(state, width, height, false, t.projection, t.modelview);
    // Needs the modelview that the line above has just filled.
    gl::normalMatrix(t.modelview, t.normalMatrix);

    lightsFor(state, out.lights);

    const Material& m = state.material;
    const bool specular = state.value(RenderSlot::SpecularEnable) != 0;
    Surface& s = out.surface;
    s.diffuse[0] = m.diffuse.r;
    s.diffuse[1] = m.diffuse.g;
    s.diffuse[2] = m.diffuse.b;
    s.diffuse[3] = m.diffuse.a;
    gl::copy3(m.ambient, s.ambient);
    // Black stands in for a switch: the shader adds its specular term either way.
    gl::copy3(specular ? m.specular : ColorValue{}, s.specular);
    gl::copy3(m.emissive, s.emissive);
    s.power = m.power > 0 ? m.power : 0;  // also for NaN
    // Packed ARGB, each channel taken as linear.
    gl::unpackRgb(state.value(RenderSlot::Ambient), s.sceneAmbient);

    const auto stage1 = [&](StageSlot slot) { return state.stage[1][static_cast<int>(slot)]; };
    const std::uint32_t texture = toValue(TextureArg::Texture),
                        current = toValue(TextureArg::Current);
    // Adding gives the same sum in either order, so both argument orders count.
    const std::uint32_t arg1 = stage1(StageSlot::ColorArg1), arg2 = stage1(StageSlot::ColorArg2);
    out.stages.addsTexture1 =
        gl::liveStages(state) > 1 && stage1(StageSlot::ColorOp) == toValue(TextureOp::Add) &&
        ((arg1 == texture && arg2 == current) || (arg1 == current && arg2 == texture));

    AlphaTest& a = out.alphaTest;
    a.function = state.value(RenderSlot::AlphaTestEnable)
                     ? static_cast<int>(state.value(RenderSlot::AlphaFunc))
                     : static_cast<int>(Compare::Always);
    // Only the low byte counts: 0x180 becomes 0x80, and 128 / 255 is about 0.502.
    a.reference = (state.value(RenderSlot::AlphaRef) & 0xFF) / 255.0f;
}

}  // namespace gfx::pixel
