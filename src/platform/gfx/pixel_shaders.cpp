/*
 * Holds the GLSL that lights each pixel, as a short prelude per profile and one shared text per
 * stage. The vertex shader hands view-space positions and normals to the fragment shader, which
 * sums the lights in linear colour, applies the textures and the alpha test, and encodes the
 * result as sRGB. The uniform names must match those Program::make looks up, and the macros those
 * the shared texts use.
 */
#include "platform/gfx/pixel_shaders.h"

namespace gfx::pixel {

// The #version line has to open the string, with no line break before it. The locations must match
// the attribute indices the device feeds its arrays to.
const char* const kVertexPreludeEs = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec2 aTexCoord;
#define POSITION aPosition
#define NORMAL aNormal
#define TEX_COORD aTexCoord
)";

// ES fragment shaders have no default precision for floats, so without that line the shared text
// wouldn't compile.
const char* const kFragmentPreludeEs = R"(#version 300 es
precision highp float;
precision highp int;
out vec4 fragColor;
)";

// Takes xyz alone, as the shared text adds a w of 1 itself.
const char* const kVertexPreludeGl = R"(#version 130
#define POSITION gl_Vertex.xyz
#define NORMAL gl_Normal
#define TEX_COORD gl_MultiTexCoord0.xy
)";

const char* const kFragmentPreludeGl = R"(#version 130
#define fragColor gl_FragColor
)";

// The normal is left unnormalised, since interpolation would change its length anyway; the
// fragment shader normalises it. The eye sits at the origin of view space, so -vEye points to the
// viewer.
const char* const kVertexShader = R"(
uniform mat4 uProjection;
uniform mat4 uModelview;
uniform mat3 uNormalMatrix;  // inverse transpose of the modelview's 3 x 3

out vec3 vEye;  // view space
out vec3 vNormal;
out vec2 vTexCoord;

void main() {
    vec4 eye = uModelview * vec4(POSITION, 1.0);
    gl_Position = uProjection * eye;
    vEye = eye.xyz;
    vNormal = uNormalMatrix * NORMAL;
    vTexCoord = TEX_COORD;
}
)";

// A light fades by the inverse square times a window that reaches 0 at its range: at distance 5
// with range 10, r is 0.5 and the result (1 - 0.0625) / 25 = 0.0375. The cone is squared: cosines
// 0.5 outer and 0.9 inner with c at 0.7 give 0.5, then 0.25. Where inner isn't above outer, a hard
// edge avoids dividing by zero. Power 0 is handled apart because pow(0, 0) is undefined in GLSL.
// The specular sum is added after the texture, so the texture doesn't tint it.
const char* const kFragmentShader = R"(
in vec3 vEye;
in vec3 vNormal;
in vec2 vTexCoord;

uniform sampler2D uTexture0;  // a white texel when stage 0 has no texture
uniform sampler2D uTexture1;  // added when uAddTexture1 is not 0
uniform int uAddTexture1;
// View space, the enabled lights from the first. Position w 0: xyz the unit direction towards
// a directional light. Spot: the unit direction it shines to, w 1 for a spot. Shape: the
// cosines of the outer and inner half-angles, 1 / range (0: no range window).
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightSpot[8];
uniform vec3 uLightShape[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
// Linear colours; the specular colour is zero with specular off.
uniform vec4 uMaterialDiffuse;
uniform vec3 uMaterialAmbient;
uniform vec3 uMaterialSpecular;
uniform vec3 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec3 uSceneAmbient;
uniform int uAlphaFunc;  // the comparison, 8 (always) when the test is off
uniform float uAlphaRef;

vec3 linearFromSrgb(vec3 c) {
    return mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
}

vec3 srgbFromLinear(vec3 c) {
    return mix(1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, 12.92 * c,
               lessThanEqual(c, vec3(0.0031308)));
}

bool passes(int compare, float alpha, float reference) {
    if (compare == 1) return false;
    if (compare == 2) return alpha < reference;
    if (compare == 3) return alpha == reference;
    if (compare == 4) return alpha <= reference;
    if (compare == 5) return alpha > reference;
    if (compare == 6) return alpha != reference;
    if (compare == 7) return alpha >= reference;
    return true;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(-vEye);
    vec3 diffuse = vec3(0.0), specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz;
        float attenuation = 1.0;
        if (uLightPosition[i].w != 0.0) {
            vec3 d = uLightPosition[i].xyz - vEye;
            float dist = max(length(d), 1e-4);
            toLight = d / dist;
            float r = dist * uLightShape[i].z;
            attenuation = clamp(1.0 - r * r * r * r, 0.0, 1.0) / (dist * dist);
            if (uLightSpot[i].w != 0.0) {
                float c = dot(uLightSpot[i].xyz, -toLight);
                float outer = uLightShape[i].x, inner = uLightShape[i].y;
                float cone = inner > outer ? clamp((c - outer) / (inner - outer), 0.0, 1.0)
                                           : step(outer, c);
                attenuation *= cone * cone;
            }
        }
        float nDotL = dot(n, toLight);
        if (nDotL > 0.0) {
            diffuse += attenuation * nDotL * uLightDiffuse[i];
            vec3 halfway = toLight + toEye;
            float nDotH = dot(halfway, halfway) > 0.0 ? max(dot(n, normalize(halfway)), 0.0) : 0.0;
            float power = uMaterialPower == 0.0 ? 1.0 : pow(nDotH, uMaterialPower);
            specular += attenuation * power * uLightSpecular[i];
        }
    }
    vec4 texel = texture(uTexture0, vTexCoord);
    vec3 color = (uMaterialEmissive + uMaterialAmbient * uSceneAmbient +
                  uMaterialDiffuse.rgb * diffuse) * linearFromSrgb(texel.rgb) +
                 uMaterialSpecular * specular;
    if (uAddTexture1 != 0) {
        color += linearFromSrgb(texture(uTexture1, vTexCoord).rgb);
    }
    float alpha = clamp(uMaterialDiffuse.a * texel.a, 0.0, 1.0);
    if (uAlphaFunc != 8 && !passes(uAlphaFunc, alpha, uAlphaRef)) {
        discard;
    }
    fragColor = vec4(clamp(srgbFromLinear(max(color, 0.0)), 0.0, 1.0), alpha);
}
)";

}  // namespace gfx::pixel
