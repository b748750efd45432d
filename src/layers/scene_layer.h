#pragma once
// A layer that plays an animated 3DS scene through one of its cameras.

#include <string>

#include "layers/layer.h"

class Scene;

class SceneLayer : public Layer {
public:
    void render(Display& display) override;

    Scene* scene = nullptr;          // shared by every layer of the same file; the Demo owns it
    std::string camera = "Camera01";  // the camera the layer looks through
    float fps = 30.0f;               // scene frames per layer second
    bool clearZBuffer = false;       // clear depth before drawing
};
