#pragma once
// A layer that draws one picture as a textured quad following keyframe tracks.

#include <string>

#include "layers/layer.h"

class ImageLayer : public Layer {
public:
    void render(Display& display) override;

    std::string alphaName;  // alpha-map file; empty when the picture has none
};
