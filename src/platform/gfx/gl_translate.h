#pragma once
// Private to the gfx service: the old device's values in GL's terms.

#include <GL/gl.h>

#include "platform/gfx/types.h"

namespace gfx::gl {

GLenum blendFactor(std::uint32_t blend);
GLenum compareFunction(std::uint32_t compare);
GLenum primitiveMode(PrimitiveType type);
// Vertices a draw of `primitiveCount` primitives reads; 0 for an unknown type.
std::uint32_t vertexCount(PrimitiveType type, std::uint32_t primitiveCount);
GLenum textureWrap(std::uint32_t address);
GLenum minFilter(std::uint32_t minification, std::uint32_t mip);
GLenum magFilter(std::uint32_t magnification);

struct TextureFormat {
    GLenum internalFormat = 0, format = 0, type = 0;
};
// False for a format GL textures are not made of.
bool textureFormat(Format format, TextureFormat& out);

// Byte offsets of a flexible vertex format's parts; -1 where it has none.
struct VertexLayout {
    int position = -1, positionSize = 0;  // 3 floats, or 4 with rhw
    int normal = -1, diffuse = -1, specular = -1, texCoord = -1;
    int size = 0;
    bool screenSpace = false;
};
VertexLayout vertexLayout(std::uint32_t vertexFormat);

}  // namespace gfx::gl
