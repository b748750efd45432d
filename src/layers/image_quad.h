#pragma once
// The drawable part of an image layer: one textured quad in a virtual 640 × 480 screen stretched
// over the viewport, drawn with normal, additive or inverse-alpha blending.

#include <cstdint>
#include <memory>
#include <string>

#include "anim/vector3.h"

class ResourceCache;
class Texture;
namespace gfx {
class Device;
class VertexBuffer;
}  // namespace gfx

class ImageQuad {
  public:
    void setAdd(bool value);  // on clears sub
    void setSub(bool value);  // on clears add
    // Loads the picture through the texture cache, which binds it when the quad draws; false
    // when it could not (reported there).
    bool load(ResourceCache& cache, const std::string& imageName);
    bool loadWithAlpha(ResourceCache& cache, const std::string& imageName,
                       const std::string& alphaName);
    // Corners from the picture's own size. Every quad of a production draws through one buffer
    // of four vertices, which its owner keeps; the first prepare makes it.
    void prepare(gfx::Device& device, std::unique_ptr<gfx::VertexBuffer>& sharedBuffer);
    void draw(gfx::Device& device);

    struct Corner {
        float x, y;
    };

    std::string name;
    Texture* texture = nullptr;                 // owned by the texture cache
    ResourceCache* textures = nullptr;          // the cache it came from
    gfx::VertexBuffer* vertexBuffer = nullptr;  // the shared buffer, owned by the production
    Corner corners[4] = {};  // top-left, top-right, bottom-left, bottom-right; virtual units
    bool add = false;
    bool sub = false;
    bool textureHasAlpha = false;
    Vector3 position;                  // centre, virtual units
    Vector3 scale{1.0f, 1.0f, 1.0f};   // factors
    float angle = 0.0f;                // degrees, clockwise on screen
    std::uint32_t color = 0x19FFFFFF;  // packed ARGB
};
