/*
 * Draws a picture as four screen-space vertices that are recomputed on every draw. Loading sets
 * the texture, prepare derives the corners from its size and picks up the shared buffer, and draw
 * needs both. Because other quads write to the same buffer, its contents hold only for the draw
 * that wrote them. Draw therefore fills the buffer, sets the device states it relies on, chooses
 * the blending and issues the strip, in that order.
 */
#include "layers/image_quad.h"

#include <cmath>
#include <memory>

#include "platform/gfx/device.h"
#include "resources/resource_cache.h"

namespace {

constexpr std::uint32_t kQuadBytes = 4 * sizeof(gfx::ScreenVertex);

void set(gfx::Device& device, gfx::RenderState state, std::uint32_t value) {
    device.setRenderState(state, value);
}

template <typename E>
void set(gfx::Device& device, gfx::RenderState state, E value) {
    device.setRenderState(state, gfx::toValue(value));
}

template <typename E>
void stage(gfx::Device& device, std::uint32_t index, gfx::TextureStageState state, E value) {
    device.setTextureStageState(index, state, gfx::toValue(value));
}

}  // namespace

// Turning one mode off leaves the other as it was; only turning one on clears its opposite.
void ImageQuad::setAdd(bool value) {
    add = value;
    if (value) {
        sub = false;
    }
}

void ImageQuad::setSub(bool value) {
    sub = value;
    if (value) {
        add = false;
    }
}

bool ImageQuad::load(ResourceCache& cache, const std::string& imageName) {
    name = imageName;
    textures = &cache;
    texture = cache.loadTexture(imageName, false);
    return texture != nullptr;
}

bool ImageQuad::loadWithAlpha(ResourceCache& cache, const std::string& imageName,
                              const std::string& alphaName) {
    name = imageName;
    textures = &cache;
    texture = cache.loadTextureWithAlpha(imageName, alphaName, false);
    return texture != nullptr;
}

// Needs a successful load first, since the texture is dereferenced without a check.
void ImageQuad::prepare(gfx::Device& device, std::unique_ptr<gfx::VertexBuffer>& sharedBuffer) {
    textureHasAlpha = texture->hasAlpha == 1;
    const float w = static_cast<float>(texture->imageInfo.width);
    const float h = static_cast<float>(texture->imageInfo.height);
    // The corners lie around the origin so that scaling and turning keep the centre in place. A
    // 256 by 128 picture runs from (-128, -64) to (128, 64).
    corners[0] = {-w / 2, -h / 2};
    corners[1] = {w / 2, -h / 2};
    corners[2] = {-w / 2, h / 2};
    corners[3] = {w / 2, h / 2};
    if (!sharedBuffer) {
        sharedBuffer = device.createVertexBuffer(kQuadBytes, gfx::kUsageWriteOnly, gfx::kFvfScreen,
                                                 gfx::Pool::Managed);
    }
    // A plain pointer that owns nothing: the buffer must outlive every quad prepared with it.
    vertexBuffer = sharedBuffer.get();
}

void ImageQuad::draw(gfx::Device& device) {
    using gfx::RenderState;
    using gfx::TextureStageState;
    if (!vertexBuffer) {
        return;
    }
    // The virtual 640 × 480 screen stretched over the viewport.
    const gfx::Viewport viewport = device.viewport();
    // These are 1/640 and 1/480. A 1280 by 960 viewport gives 2 for both; one of another shape
    // stretches x and y differently.
    const float sx = static_cast<float>(viewport.width) * 0.0015625f;
    const float sy = static_cast<float>(viewport.height) * 0.0020833334f;
    const float a = angle * 0.017453292f;
    // Row-vector rotation, with the angle in radians. At 90 degrees the point (1, 0) goes to (0,
    // 1), so the right edge ends up at the bottom.
    const float r11 = std::cos(a), r12 = std::sin(a), r21 = -std::sin(a), r22 = std::cos(a);
    static constexpr float kU[4] = {0, 1, 0, 1};
    static constexpr float kV[4] = {0, 0, 1, 1};

    void* bits = nullptr;
    if (!vertexBuffer->lock(0, kQuadBytes, &bits, 0)) {
        return;
    }
    auto* vertices = static_cast<gfx::ScreenVertex*>(bits);
    for (int i = 0; i < 4; ++i) {
        // Scale, then turn, then move to the position; y grows downward, so a positive angle
        // turns clockwise on screen.
        const float px = corners[i].x * scale.x;
        const float py = corners[i].y * scale.y;
        // The viewport scale comes after the turn, so the whole virtual screen is stretched, not
        // the picture along its own axes. A centre at x = 320 lands at pixel 640 of a 1280-wide
        // viewport, plus the viewport's own offset.
        vertices[i].x = (r11 * px + r21 * py + position.x) * sx + static_cast<float>(viewport.x);
        vertices[i].y = (r12 * px + r22 * py + position.y) * sy + static_cast<float>(viewport.y);
        vertices[i].z = 0.5f;
        // The same value at all four corners keeps the texture mapping free of perspective; depth
        // has no say either, as the depth test is turned off below.
        vertices[i].rhw = 0.5f;
        vertices[i].diffuse = color;
        vertices[i].specular = 0;
        vertices[i].u = kU[i];
        vertices[i].v = kV[i];
    }
    vertexBuffer->unlock();

    device.setStreamSource(0, vertexBuffer, sizeof(gfx::ScreenVertex));
    set(device, RenderState::Lighting, 0u);
    set(device, RenderState::SpecularEnable, 0u);
    device.setVertexShader(gfx::kFvfScreen);
    set(device, RenderState::ZEnable, 0u);
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    set(device, RenderState::AlphaBlendEnable, 0u);
    // Stage 1 is switched off so that only stage 0, set up below, decides colour and alpha.
    stage(device, 1, TextureStageState::ColorOp, gfx::TextureOp::Disable);
    stage(device, 1, TextureStageState::AlphaOp, gfx::TextureOp::Disable);
    set(device, RenderState::AlphaTestEnable, 0u);
    stage(device, 0, TextureStageState::MipFilter, gfx::TextureFilter::None);
    stage(device, 0, TextureStageState::MinFilter, gfx::TextureFilter::Point);
    stage(device, 0, TextureStageState::MagFilter, gfx::TextureFilter::Point);
    // Texture times vertex colour: a colour of 0x80FFFFFF keeps the picture's hues and roughly
    // halves its alpha.
    stage(device, 0, TextureStageState::ColorOp, gfx::TextureOp::Modulate);
    stage(device, 0, TextureStageState::ColorArg1, gfx::TextureArg::Texture);
    stage(device, 0, TextureStageState::ColorArg2, gfx::TextureArg::Diffuse);
    stage(device, 0, TextureStageState::AlphaOp, gfx::TextureOp::Modulate);
    stage(device, 0, TextureStageState::AlphaArg1, gfx::TextureArg::Texture);
    stage(device, 0, TextureStageState::AlphaArg2, gfx::TextureArg::Diffuse);
    if (textures) {
        textures->bindTexture(0, texture);
        textures->bindTexture(1, nullptr);
    }

    // Three tests, each overriding the one before.
    if ((color >> 24) < 0xFF || textureHasAlpha) {
        set(device, RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
        set(device, RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        set(device, RenderState::AlphaBlendEnable, 1u);
    }
    // Adds the picture, weighted by its alpha, to what is already on screen, so it can only
    // brighten.
    if (add) {
        set(device, RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        set(device, RenderState::DestBlend, gfx::Blend::One);
        set(device, RenderState::AlphaBlendEnable, 1u);
    }
    // Weights the source by one minus its alpha: fully opaque parts add nothing, fully transparent
    // ones add their whole colour. Coming last, it wins if both flags were set directly.
    if (sub) {
        set(device, RenderState::SrcBlend, gfx::Blend::InvSrcAlpha);
        set(device, RenderState::DestBlend, gfx::Blend::One);
        set(device, RenderState::AlphaBlendEnable, 1u);
    }
    // Two triangles share the diagonal between corners 1 and 2, which is why the corners go row by
    // row and not around the edge.
    device.drawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
}
