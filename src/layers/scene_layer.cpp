/*
 * Layers naming the same file share one Scene: prepare loads it only for the first of them, and
 * render sets this layer's frame rate, ambient light, camera and time before drawing, since
 * another layer may have left its own there.
 */
#include "layers/scene_layer.h"

#include "core/timer.h"
#include "display/display.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"

bool SceneLayer::prepare(std::vector<std::unique_ptr<Scene>>& scenes, gfx::Device& device,
                         ResourceCache& textures) {
    scene = ResourceCache::find(scenes, name);
    if (scene) {
        return scene->findCamera(camera);
    }
    // Owned by the Demo from the start, so that a failed load is released with it.
    scenes.push_back(std::make_unique<Scene>());
    scene = scenes.back().get();
    scene->setFolder("tavara//");
    if (!scene->load(name, textures) || !scene->findCamera(camera)) {
        return false;
    }
    scene->prepare(device);
    return true;
}

void SceneLayer::render(Display& display, const Timer& timer) {
    gfx::Device* device = display.device();
    if (!scene || !device) {
        return;
    }
    if (clearZBuffer) {
        display.clearDepth();
    }
    scene->setFps(fps);
    scene->setAmbient(ambient);
    scene->findCamera(camera);
    // Scene time counts from the layer's start: with start 10, timeline second 12 plays second 2.
    scene->setTime(static_cast<float>(timer.now()) - start);
    scene->render(*device);
}
