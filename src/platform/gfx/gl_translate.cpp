#define GL_GLEXT_PROTOTYPES 1
#include "platform/gfx/gl_translate.h"

#include <GL/glext.h>

namespace gfx::gl {

GLenum blendFactor(std::uint32_t blend) {
    switch (static_cast<Blend>(blend)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

GLenum compareFunction(std::uint32_t compare) {
    switch (static_cast<Compare>(compare)) {
        case Compare::Never:
            return GL_NEVER;
        case Compare::Less:
            return GL_LESS;
        case Compare::Equal:
            return GL_EQUAL;
        case Compare::LessEqual:
            return GL_LEQUAL;
        case Compare::Greater:
            return GL_GREATER;
        case Compare::NotEqual:
            return GL_NOTEQUAL;
        case Compare::GreaterEqual:
            return GL_GEQUAL;
        case Compare::Always:
            return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum primitiveMode(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

std::uint32_t vertexCount(PrimitiveType type, std::uint32_t n) {
    if (n == 0) {
        return 0;
    }
    switch (type) {
        case PrimitiveType::PointList:
            return n;
        case PrimitiveType::LineList:
            return 2 * n;
        case PrimitiveType::LineStrip:
            return n + 1;
        case PrimitiveType::TriangleList:
            return 3 * n;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return n + 2;
    }
    return 0;
}

GLenum textureWrap(std::uint32_t address) {
    switch (static_cast<TextureAddress>(address)) {
        case TextureAddress::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp:
            return GL_CLAMP_TO_EDGE;
        case TextureAddress::Border:
            return GL_CLAMP_TO_BORDER;
        case TextureAddress::Wrap:
            break;
    }
    return GL_REPEAT;
}

GLenum minFilter(std::uint32_t minification, std::uint32_t mip) {
    const bool linear = minification >= toValue(TextureFilter::Linear);
    switch (static_cast<TextureFilter>(mip)) {
        case TextureFilter::None:
            return linear ? GL_LINEAR : GL_NEAREST;
        case TextureFilter::Point:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        default:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

GLenum magFilter(std::uint32_t magnification) {
    return magnification >= toValue(TextureFilter::Linear) ? GL_LINEAR : GL_NEAREST;
}

bool textureFormat(Format format, TextureFormat& out) {
    // The old formats are little-endian packed words with the highest component first, which
    // is GL's BGRA order with the reversed packed types.
    switch (format) {
        case Format::A8R8G8B8:
            out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
            return true;
        case Format::X8R8G8B8:
            out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
            return true;
        case Format::R5G6B5:
            out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case Format::X1R5G5B5:
            out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A1R5G5B5:
            out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A4R4G4B4:
            out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        case Format::X4R4G4B4:
            out = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        default:
            return false;
    }
}

VertexLayout vertexLayout(std::uint32_t fvf) {
    VertexLayout layout;
    int offset = 0;
    if (fvf & kFvfXyzRhw) {
        layout.position = offset;
        layout.positionSize = 4;
        layout.screenSpace = true;
        offset += 16;
    } else if (fvf & kFvfXyz) {
        layout.position = offset;
        layout.positionSize = 3;
        offset += 12;
    }
    if (fvf & kFvfNormal) {
        layout.normal = offset;
        offset += 12;
    }
    if (fvf & kFvfDiffuse) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & kFvfSpecular) {
        layout.specular = offset;
        offset += 4;
    }
    if (fvf & kFvfTex1) {
        layout.texCoord = offset;
        offset += 8;
    }
    layout.size = offset;
    return layout;
}

}  // namespace gfx::gl
