#pragma once
// The drawable part of an image layer: one textured quad in a virtual 640 × 480 screen stretched
// over the viewport, drawn with normal, additive or inverse-alpha blending.

#include <cstdint>
#include <string>

#include "anim/vector3.h"

class Texture;
namespace gfx {
class Device;
}

class ImageQuad {
  public:
    void setAdd(bool value);  // on clears sub
    void setSub(bool value);  // on clears add
    // Loads the picture through the texture cache; false when it could not (reported there).
    bool load(const std::string& imageName);
    bool loadWithAlpha(const std::string& imageName, const std::string& alphaName);
    // Corners from the picture's own size; the shared vertex buffer on first use.
    void prepare(gfx::Device& device);
    void draw(gfx::Device& device);
    // Releases the vertex buffer all quads share, before its device goes; the next prepare makes
    // a new one.
    static void releaseSharedBuffer();

    struct Corner {
        float x, y;
    };

    std::string name;
    Texture* texture = nullptr;  // owned by the texture cache
    Corner corners[4] = {};      // top-left, top-right, bottom-left, bottom-right; virtual units
    bool add = false;
    bool sub = false;
    bool textureHasAlpha = false;
    Vector3 position;                  // centre, virtual units
    Vector3 scale{1.0f, 1.0f, 1.0f};   // factors
    float angle = 0.0f;                // degrees, clockwise on screen
    std::uint32_t color = 0x19FFFFFF;  // packed ARGB
};
