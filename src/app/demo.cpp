#include "app/demo.h"

#include <cstdio>
#include <utility>

#include "app/layer_order.h"
#include "app/music_player.h"
#include "layers/image_layer.h"
#include "layers/scene_layer.h"
#include "platform/gfx/device.h"
#include "platform/os/window.h"
#include "scene/scene.h"

Demo::Demo() : display(std::make_unique<Display>()) {}

// Out of line, where the owned types are complete.
Demo::~Demo() = default;

// The raw pointer is taken before the move empties `layer`. It stays valid through sorting, which
// swaps the owners and not the objects.
void Demo::addSceneLayer(std::unique_ptr<SceneLayer> layer) {
    sceneLayers.push_back(layer.get());
    layers.push_back(std::move(layer));
}

void Demo::addImageLayer(std::unique_ptr<ImageLayer> layer) {
    imageLayers.push_back(layer.get());
    layers.push_back(std::move(layer));
}

// Numbers may repeat: with two layers 3 ending at 5 and 9, time 5 gives the second, since an end
// equal to `time` no longer counts.
Layer* Demo::findLayer(int number, float time) const {
    for (const auto& layer : layers) {
        if (layer->number == number && layer->end > time) {
            return layer.get();
        }
    }
    return nullptr;
}

ImageLayer* Demo::findImageLayer(int number, float time) const {
    for (ImageLayer* layer : imageLayers) {
        if (layer->number == number && layer->end > time) {
            return layer;
        }
    }
    return nullptr;
}

namespace {

// A layer without a name fails to load, and its message would point at the data folder alone.
void explainEmptyName(const Layer& layer) {
    if (layer.name.empty() && !layer.emptyNameCause.empty()) {
        std::fprintf(stderr, "nuppeliko: %s\n", layer.emptyNameCause.c_str());
    }
}

}  // namespace

bool Demo::prepare() {
    gfx::Device* device = display->device();
    for (SceneLayer* layer : sceneLayers) {
        explainEmptyName(*layer);
        if (!device || !layer->prepare(scenes, *device, textures)) {
            return false;
        }
    }
    for (ImageLayer* layer : imageLayers) {
        explainEmptyName(*layer);
        if (!device || !layer->prepare(*device, textures, quadVertexBuffer)) {
            return false;
        }
    }
    sortLayers();
    return true;
}

bool Demo::loadMusic(const std::string& path) {
    if (noSound) {
        return true;
    }
    music = MusicPlayer::open(display->window, path);
    if (!music) {
        return false;
    }
    music->setPosition(startTime);
    return true;
}

// By number, equal numbers in the order the engine's exchange sort gave them.
void Demo::sortLayers() {
    std::vector<int> numbers;
    numbers.reserve(layers.size());
    for (const auto& layer : layers) {
        numbers.push_back(layer->number);
    }
    const std::vector<size_t> order = layerDrawingOrder(numbers);
    std::vector<std::unique_ptr<Layer>> sorted;
    sorted.reserve(layers.size());
    for (size_t index : order) {
        sorted.push_back(std::move(layers[index]));
    }
    layers = std::move(sorted);
}

void Demo::frame() {
    display->beginFrame();
    display->clear();
    for (const auto& layer : layers) {
        // Read anew for every layer: later layers see a slightly later time.
        const float t = static_cast<float>(timer.now());
        if (!(static_cast<float>(endTime) > t)) {
            os::postQuitMessage(0);  // the frame still draws its remaining layers
        }
        if (layer->visibleAt(t)) {
            layer->render(*display, timer);
        }
    }
    display->endFrame(timer);
}
