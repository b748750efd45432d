/*
 * Holds the GLSL text of a vertex and a fragment shader that together reproduce a fixed-function
 * pipeline. The vertex shader lights each vertex or passes its colour on, and hands over a primary
 * colour, a secondary colour and two texture coordinates. The fragment shader runs the primary
 * colour through up to two texture stages, adds the secondary colour and applies the alpha test.
 * Neither text carries a version line, so a source is kVersion, then the defines the fragment
 * shader needs, then the text.
 */
#include "platform/gfx/gles_shaders.h"

namespace gfx::gles {

// GLSL ES 3.00 wants the version directive on the very first line, and the shader texts below open
// with a line break, so this has to be put in front of them and of the fragment shader's defines.
// The closing newline ends the directive; without it the first define would land on the same line.
// Sharing one string keeps both shaders of a program at the same version, which linking requires.
const char* const kVersion = "#version 300 es\n";

// Positions, normals and lights meet in view space, so the eye is the origin and the way to it is
// -eye. The attenuation scales ambient, diffuse and specular alike: factors (1, 0, 0.01) at
// distance 10 give 1 / (1 + 0 + 1) = 0.5, and a point outside a spot's cone gets 0, ambient
// included. A power of 0 counts as a factor of 1, because pow(0, 0) is undefined in GLSL. Unlit
// vertices need the normal too, for generated texture coordinates. uLightCount must not pass 8,
// the length of the light arrays.
const char* const kVertexShader = R"(
precision highp float;
precision highp int;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;   // bytes B, G, R, A
layout(location = 3) in vec4 aSpecular;  // bytes B, G, R, A
layout(location = 4) in vec2 aTexCoord;

uniform mat4 uProjection;
uniform mat4 uModelview;
uniform mat3 uNormalMatrix;  // inverse transpose of the modelview's 3 x 3
uniform bool uLighting;
uniform bool uNormalize;
uniform bool uLocalViewer;
uniform bool uVertexSpecular;  // unlit: add the vertex's specular colour
uniform int uLightCount;
// View space. Position w 0: a directional light, xyz the direction towards it.
uniform vec4 uLightPosition[8];
uniform vec4 uLightSpot[8];  // direction, cosine of the cut-off; w below -1: no cone
uniform vec3 uLightAttenuation[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
uniform vec4 uMaterialDiffuse;
uniform vec3 uMaterialAmbient;
uniform vec3 uMaterialSpecular;
uniform vec3 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec3 uSceneAmbient;
uniform int uTexGen[2];  // 0 the vertex's coordinates, 1 the view-space normal, 3 reflection
uniform mat4 uTextureMatrix[2];

out vec4 vPrimary;
out vec3 vSecondary;
out vec2 vTexCoord0;
out vec2 vTexCoord1;

vec2 texCoord(int generate, mat4 matrix, vec3 eye, vec3 normal) {
    vec4 coordinate = vec4(aTexCoord, 0.0, 1.0);
    if (generate == 1) {
        coordinate = vec4(normal, 1.0);
    } else if (generate == 3) {
        coordinate = vec4(reflect(normalize(eye), normal), 1.0);
    }
    return (matrix * coordinate).xy;
}

void main() {
    vec4 eye = uModelview * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    gl_PointSize = 1.0;
    vec3 normal = uNormalMatrix * aNormal;
    if (uNormalize) {
        normal = normalize(normal);
    }
    if (uLighting) {
        vec3 toEye = uLocalViewer ? normalize(-eye.xyz) : vec3(0.0, 0.0, 1.0);
        vec3 ambient = vec3(0.0), diffuse = vec3(0.0), specular = vec3(0.0);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight;
            float attenuation = 1.0;
            if (uLightPosition[i].w == 0.0) {
                toLight = normalize(uLightPosition[i].xyz);
            } else {
                vec3 d = uLightPosition[i].xyz - eye.xyz;
                float distance = length(d);
                toLight = d / distance;
                attenuation = 1.0 / dot(uLightAttenuation[i],
                                        vec3(1.0, distance, distance * distance));
                if (uLightSpot[i].w >= -1.0 && dot(-toLight, uLightSpot[i].xyz) < uLightSpot[i].w) {
                    attenuation = 0.0;
                }
            }
            ambient += attenuation * uLightAmbient[i];
            float nDotL = dot(normal, toLight);
            if (nDotL > 0.0) {
                diffuse += attenuation * nDotL * uLightDiffuse[i];
                float nDotH = max(dot(normal, normalize(toLight + toEye)), 0.0);
                float power = uMaterialPower == 0.0 ? 1.0 : pow(nDotH, uMaterialPower);
                specular += attenuation * power * uLightSpecular[i];
            }
        }
        vec3 lit = uMaterialEmissive + uMaterialAmbient * (uSceneAmbient + ambient) +
                   uMaterialDiffuse.rgb * diffuse;
        vPrimary = clamp(vec4(lit, uMaterialDiffuse.a), 0.0, 1.0);
        vSecondary = clamp(uMaterialSpecular * specular, 0.0, 1.0);
    } else {
        vPrimary = aDiffuse.bgra;
        vSecondary = uVertexSpecular ? aSpecular.bgr : vec3(0.0);
    }
    vTexCoord0 = texCoord(uTexGen[0], uTextureMatrix[0], eye.xyz, normal);
    vTexCoord1 = texCoord(uTexGen[1], uTextureMatrix[1], eye.xyz, normal);
}
)";

// An argument packs a source in its low four bits with two flags: 18 is 16 + 2, the texel's
// complement, and 34 is 32 + 2, the texel's alpha in all three channels. Colour and alpha are
// combined apart and clamped after each stage: operation 9 on 0.75 and 0.5 gives 2 * 0.75 = 1.5,
// kept as 1. Operations without a case multiply. The defines of both stages must exist even when
// STAGE_COUNT is 0, since the constants are initialised regardless. The alpha test reads the
// combined alpha, which the secondary colour leaves alone.
const char* const kFragmentShader = R"(
precision highp float;
precision highp int;

in vec4 vPrimary;
in vec3 vSecondary;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
// The stages and the alpha comparison are constants of each program, defined before this
// text, so that the compiler keeps only the operations a program uses: STAGE_COUNT,
// COLOR_STAGE0, COLOR_STAGE1, ALPHA_STAGE0, ALPHA_STAGE1 (operation, first and second argument)
// and ALPHA_FUNC (the comparison, 8 (always) when the test is off).
const int kStageCount = STAGE_COUNT;
const ivec3 kColorStage0 = COLOR_STAGE0;
const ivec3 kColorStage1 = COLOR_STAGE1;
const ivec3 kAlphaStage0 = ALPHA_STAGE0;
const ivec3 kAlphaStage1 = ALPHA_STAGE1;
const int kAlphaFunc = ALPHA_FUNC;
uniform float uAlphaRef;

out vec4 fragColor;

// Arguments: 0 diffuse, 1 current, 2 texture, 3 the texture factor (never set: 0), 4 specular
// (read as the diffuse colour, as the fixed-function pipeline does); 16 complement, 32 alpha
// replicated.
vec4 source(int argument, vec4 current, vec4 texel) {
    int select = argument & 15;
    if (select == 1) {
        return current;
    }
    if (select == 2) {
        return texel;
    }
    if (select == 3) {
        return vec4(0.0);
    }
    return vPrimary;
}

vec4 colorArgument(int argument, vec4 current, vec4 texel) {
    vec4 s = source(argument, current, texel);
    vec3 c = (argument & 32) != 0 ? vec3(s.a) : s.rgb;
    return vec4((argument & 16) != 0 ? 1.0 - c : c, 0.0);
}

vec4 alphaArgument(int argument, vec4 current, vec4 texel) {
    float a = source(argument, current, texel).a;
    return vec4((argument & 16) != 0 ? 1.0 - a : a);
}

vec4 combine(int operation, vec4 a, vec4 b, vec4 passed, vec4 texel) {
    switch (operation) {
        case 1: return passed;  // alpha off on a live stage
        case 2: return a;
        case 3: return b;
        case 5: return 2.0 * a * b;
        case 6: return 4.0 * a * b;
        case 7:
        case 11: return a + b;
        case 8: return a + b - 0.5;
        case 9: return 2.0 * (a + b - 0.5);
        case 10: return a - b;
        case 12: return mix(b, a, vPrimary.a);
        case 13: return mix(b, a, texel.a);
        default: return a * b;
    }
}

vec4 stage(ivec3 color, ivec3 alpha, vec4 current, vec4 texel) {
    vec3 rgb = combine(color.x, colorArgument(color.y, current, texel),
                       colorArgument(color.z, current, texel), vec4(current.rgb, 0.0), texel).rgb;
    float a = combine(alpha.x, alphaArgument(alpha.y, current, texel),
                      alphaArgument(alpha.z, current, texel), vec4(current.a), texel).a;
    return clamp(vec4(rgb, a), 0.0, 1.0);
}

bool passes(int compare, float alpha, float reference) {
    switch (compare) {
        case 1: return false;
        case 2: return alpha < reference;
        case 3: return alpha == reference;
        case 4: return alpha <= reference;
        case 5: return alpha > reference;
        case 6: return alpha != reference;
        case 7: return alpha >= reference;
        default: return true;
    }
}

void main() {
    vec4 color = vPrimary;
    if (kStageCount > 0) {
        color = stage(kColorStage0, kAlphaStage0, color, texture(uTexture0, vTexCoord0));
    }
    if (kStageCount > 1) {
        color = stage(kColorStage1, kAlphaStage1, color, texture(uTexture1, vTexCoord1));
    }
    color.rgb = min(color.rgb + vSecondary, 1.0);
    if (kAlphaFunc != 8 && !passes(kAlphaFunc, color.a, uAlphaRef)) {
        discard;
    }
    fragColor = color;
}
)";

}  // namespace gfx::gles
