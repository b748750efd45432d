// masked_quad.glb and blended_quad.gltf (fixtures.h describes them).
#include "fixture_shapes.h"
#include "fixtures.h"
#include "png_encoder.h"

namespace makegltf {

namespace {

// 8 × 8: the left half opaque red, the right half transparent blue.
std::string halfRedPng() {
    // The pixels go in row by row from y = 0, four bytes each in RGBA order, which makes 8 * 8 * 4
    // = 256 bytes for encodePng.
    constexpr int kSide = 8;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // x = 0 to 3 gives {255, 0, 0, 255}, x = 4 to 7 gives {0, 0, 255, 0}.
            const bool left = x < kSide / 2;
            rgba.insert(rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255),
                                     std::uint8_t(left ? 255 : 0)});
        }
    }
    return encodePng(kSide, kSide, rgba);
}

// The new document holds one material, so its index is 0, the number addMesh gets. Texture indices
// inside the material are the caller's to fill.
Document quadWith(const Material& material) {
    Document doc;
    doc.materials.push_back(material);
    addMesh(doc, unitQuad(), 0, Layout::Separate, "Quad");
    doc.nodes.push_back({.name = "Quad", .mesh = 0});
    doc.scenes.push_back({.nodes = {0}});
    doc.scene = 0;
    return doc;
}

}  // namespace

Document maskedQuadDocument() {
    // Texture 0 does not exist yet; the index becomes valid with the push to doc.textures below.
    Document doc = quadWith({.name = "Masked",
                             .baseColorTexture = {.index = 0},
                             .metallicFactor = 0.0f,
                             .roughnessFactor = 1.0f,
                             .alphaMode = AlphaMode::Mask,
                             .alphaCutoff = 0.5f,
                             .doubleSided = true});
    // Nearest filtering keeps alpha at 0 or 1, on either side of the 0.5 cutoff; linear filtering
    // would blend values across the middle edge.
    constexpr int kNearest = 9728, kClamp = 33071;
    doc.samplers.push_back(
        {.magFilter = kNearest, .minFilter = kNearest, .wrapS = kClamp, .wrapT = kClamp});
    doc.images.push_back(
        {.name = "HalfRed", .bufferView = doc.addView(halfRedPng()), .mimeType = "image/png"});
    doc.textures.push_back({.sampler = 0, .source = 0});
    return doc;
}

// The alpha of 0.5 comes from the colour factor alone, so this document needs no texture, sampler
// or image.
Document blendedQuadDocument() {
    return quadWith({.name = "Blended",
                     .baseColorFactor = {{0, 1, 0, 0.5f}},
                     .metallicFactor = 0.0f,
                     .roughnessFactor = 0.5f,
                     .alphaMode = AlphaMode::Blend});
}

}  // namespace makegltf
