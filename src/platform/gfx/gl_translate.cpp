/*
 * Turns the old device's state values into GL enums, vertex offsets and matrices without making a
 * GL call. The enum functions are plain switches whose last return catches values outside the
 * enum, so a stray state value still yields something GL accepts. The matrix functions work on row
 * vectors, v × M, and drawTransforms folds in the change of depth range and the mirrored y.
 * textureMatrix relies on texCoordGeneration to tell stored coordinates from generated ones.
 */
#include "platform/gfx/gl_translate.h"

// The ES 3.2 header names border clamping too; the values are those of desktop GL.
#include <GLES3/gl32.h>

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
    // A value that is no known factor leaves the colour unscaled.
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
    // An unknown comparison lets everything pass, so the draw stays visible.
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
    // Without this a strip or fan of no primitives would count 1 or 2 vertices from the sums
    // below.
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
            // The first triangle takes three vertices and each later one adds a single vertex: 4
            // triangles read 6, where a list would read 12.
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
            // Wrap shares the return below with unknown values.
            break;
    }
    return GL_REPEAT;
}

GLenum minFilter(std::uint32_t minification, std::uint32_t mip) {
    // Filter values above Linear count as linear too, since GL's basic filters have only the two
    // kinds.
    const bool linear = minification >= toValue(TextureFilter::Linear);
    switch (static_cast<TextureFilter>(mip)) {
        case TextureFilter::None:
            // No mip filter means a GL filter without mipmaps, so GL samples the base level only
            // and needs no complete mip chain.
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

VertexLayout vertexLayout(std::uint32_t fvf) {
    VertexLayout layout;
    // Parts lie in the fixed order tested below, and `offset` grows by each one present. Position,
    // normal and texture coordinates give 0, 12 and 24 with a size of 32; rhw position, diffuse
    // and texture coordinates give 0, 16 and 20 with a size of 28.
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

namespace {
// The left-handed projection puts depth in 0..1 with y up; GL wants -1..1 and our back buffer
// keeps rows top first, so y is mirrored: v × P × kClipFix.
const Matrix kClipFix = {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 2, 0}, {0, 0, -1, 1}}};

std::uint32_t stageValue(const DeviceState& s, int stage, StageSlot slot) {
    return s.stage[stage][static_cast<int>(slot)];
}
}  // namespace

void drawTransforms(const DeviceState& state, std::uint32_t width, std::uint32_t height,
                    bool screenSpace, Matrix& projection, Matrix& modelview) {
    if (screenSpace) {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // x becomes 2x / w - 1, so at a width of 640 pixel 0 goes to -1, 320 to 0 and 640 to 1. y
        // is scaled the same way without a flip, which puts row 0 at GL's bottom, the first row in
        // memory; depth 0..1 becomes -1..1. Width and height must not be 0.
        projection = {{{2 / w, 0, 0, 0}, {0, 2 / h, 0, 0}, {0, 0, 2, 0}, {-1, -1, -1, 1}}};
        modelview = identity();
    } else {
        // The fix goes last, on clip coordinates: y changes sign and z becomes 2z - w, so the near
        // plane's z = 0 lands on -w and the far plane's z = w stays at w.
        projection = multiply(state.projection, kClipFix);
        modelview = multiply(state.world, state.view);
    }
}

int liveStages(const DeviceState& state) {
    int count = 0;
    // The bound is tested before the stage is read. A stage behind a disabled one does not count,
    // even if it has an operation of its own.
    while (count < kStageCount &&
           stageValue(state, count, StageSlot::ColorOp) != toValue(TextureOp::Disable)) {
        ++count;
    }
    return count;
}

std::uint32_t texCoordGeneration(const DeviceState& state, int stage, bool screenSpace) {
    // The low 16 bits select a coordinate set and are masked off; only the generation mode in the
    // upper half is returned.
    return screenSpace ? 0 : stageValue(state, stage, StageSlot::TexCoordIndex) & 0xFFFF0000u;
}

Matrix textureMatrix(const DeviceState& state, int stage, bool screenSpace) {
    // A two-coordinate transform of stored (u, v) reads its translation from the third row on
    // the old device, where GL's (u, v, 0, 1) needs it in the fourth; no transform at all uses
    // no matrix.
    Matrix matrix = identity();
    const std::uint32_t flags = stageValue(state, stage, StageSlot::TextureTransformFlags);
    if (flags == toValue(TextureTransform::Disable) || screenSpace) {
        return matrix;
    }
    const Matrix& m = state.textureMatrix[stage];
    matrix = m;
    // Only stored coordinates need the move: generated ones have a real third component that the
    // third row must still multiply. With 0.25 in m[2][0], the result has it in m[3][0], so s
    // gains 0.25 for each vertex.
    if (texCoordGeneration(state, stage, screenSpace) == 0) {
        for (int c = 0; c < 4; ++c) {
            matrix.m[3][c] = m.m[2][c];
            matrix.m[2][c] = 0;
        }
    }
    // No projective divide: q stays 1.
    for (int r = 0; r < 4; ++r) {
        // The fourth column becomes (0, 0, 0, 1), so whatever the state's matrix held there cannot
        // reach q.
        matrix.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return matrix;
}

// The inverse transpose of the upper 3 × 3 that normals go through, as GLSL's column-major
// mat3 of GL's column vectors (for our row vectors that is the inverse itself, column by column).
void normalMatrix(const Matrix& modelview, float out[9]) {
    Matrix inverted;
    // A modelview that flattens an axis, such as a scale of 0, has no inverse; identity then
    // passes normals through unchanged.
    if (!inverse(modelview, inverted)) {
        inverted = identity();
    }
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // A modelview that doubles x gives out[0] = 0.5, which keeps normals perpendicular
            // under uneven scaling; their length is not restored here.
            out[column * 3 + row] = inverted.m[row][column];
        }
    }
}

}  // namespace gfx::gl
