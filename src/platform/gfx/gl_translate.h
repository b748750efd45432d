#pragma once
// Private to the gfx service: the old device's values in GL's terms, the same in both GL
// profiles (GL enums as plain numbers, so that either profile's header can be used beside it).

#include "platform/gfx/device_state.h"
#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

namespace gfx::gl {

using GLenum = unsigned int;

GLenum blendFactor(std::uint32_t blend);
GLenum compareFunction(std::uint32_t compare);
GLenum primitiveMode(PrimitiveType type);
// Vertices a draw of `primitiveCount` primitives reads; 0 for an unknown type.
std::uint32_t vertexCount(PrimitiveType type, std::uint32_t primitiveCount);
GLenum textureWrap(std::uint32_t address);
GLenum minFilter(std::uint32_t minification, std::uint32_t mip);
GLenum magFilter(std::uint32_t magnification);

// A colour's or a vector's three components into a uniform's floats.
inline void copy3(const ColorValue& c, float out[3]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}
inline void copy3(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// A packed ARGB colour's red, green and blue as 0..1.
inline void unpackRgb(std::uint32_t argb, float out[3]) {
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
}

struct TextureFormat {
    GLenum internalFormat = 0, format = 0, type = 0;
};

// Byte offsets of a flexible vertex format's parts; -1 where it has none.
struct VertexLayout {
    int position = -1, positionSize = 0;  // 3 floats, or 4 with rhw
    int normal = -1, diffuse = -1, specular = -1, texCoord = -1;
    int size = 0;
    bool screenSpace = false;
};
VertexLayout vertexLayout(std::uint32_t vertexFormat);

// The matrices a draw goes through: the left-handed projection corrected to GL's clip space
// (rows top first) and world × view; pre-transformed vertices go from back-buffer pixels with
// depth 0..1 straight to clip space through `projection`, with an identity `modelview`.
void drawTransforms(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                    bool screenSpace, Matrix& projection, Matrix& modelview);
// How many stages run: those before the first whose colour operation is Disable.
int liveStages(const DeviceState& state);
// A stage's generated texture coordinates: 0 none, else the TexCoordIndex generation bits.
std::uint32_t texCoordGeneration(const DeviceState& state, int stage, bool screenSpace);
// A stage's texture matrix for GL's (s, t, r, q) (identity when the stage uses none).
Matrix textureMatrix(const DeviceState& state, int stage, bool screenSpace);

// What normals go through: the inverse transpose of the modelview's upper 3 × 3, as GLSL's
// column-major mat3 (identity when the modelview has no inverse).
void normalMatrix(const Matrix& modelview, float out[9]);

}  // namespace gfx::gl
