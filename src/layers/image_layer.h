#pragma once
// A layer that draws one picture as a textured quad whose position, scale, angle and colour
// follow keyframe tracks in layer seconds.

#include <string>

#include "anim/color_track.h"
#include "anim/scalar_track.h"
#include "anim/vector_track.h"
#include "layers/image_quad.h"
#include "layers/layer.h"

class ImageLayer : public Layer {
  public:
    void render(Display& display, const Timer& timer) override;

    // Keys at layer-local time; tcb = tension, continuity, bias.
    void addPositionKey(float time, const float position[2], const float tcb[3]);
    void addScaleKey(float time, const float percent[2], const float tcb[3]);
    void addAngleKey(float time, float degrees);
    // alpha, red, green, blue in 0 to 255.
    void addColorKey(float time, const float argb[4]);

    // Loads the picture (and its alpha map) through the cache, prepares the quad on the shared
    // buffer and the tracks; false when the picture could not be loaded.
    bool prepare(gfx::Device& device, ResourceCache& cache,
                 std::unique_ptr<gfx::VertexBuffer>& quadBuffer);

    ImageQuad quad;
    std::string alphaName;      // alpha-map file; empty when the picture has none
    VectorTrack positionTrack;  // centre in virtual-screen units (x, y)
    VectorTrack scaleTrack;     // factors (x, y)
    ScalarTrack angleTrack;     // degrees
    ColorTrack colorTrack;
};
