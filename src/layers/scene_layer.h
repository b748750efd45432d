#pragma once
// A layer that plays an animated 3DS or glTF scene through one of its cameras. Layers that show
// the same file share one Scene, which the Demo owns; each layer sets its own camera, frame rate,
// ambient light and depth clearing every time it draws.
//
//   for (SceneLayer* layer : demo.sceneLayers)
//       if (!layer->prepare(demo.scenes, *display.device(), demo.textures)) return false;
//   ... every frame while visible: layer->render(display, timer);

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layers/layer.h"

class ResourceCache;
class Scene;
namespace gfx {
class Device;
}

class SceneLayer : public Layer {
  public:
    // Finds the scene of this layer's file among `scenes`, or loads it from "tavara//" (its
    // textures through `textures`) and prepares its buffers, and checks the camera. False after
    // the loader's or the camera's message.
    bool prepare(std::vector<std::unique_ptr<Scene>>& scenes, gfx::Device& device,
                 ResourceCache& textures);
    void render(Display& display, const Timer& timer) override;

    Scene* scene = nullptr;           // shared by every layer of the same file; the Demo owns it
    std::string camera = "Camera01";  // the camera the layer looks through
    float fps = 30.0f;                // scene frames per layer second (3DS only)
    std::optional<std::array<int, 3>> ambient;  // red, green, blue 0..255; none: no ambient light
    bool clearZBuffer = false;                  // clear depth before drawing
};
