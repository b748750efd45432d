#include "app/startup.h"

#include <memory>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/music_player.h"
#include "core/log.h"
#include "core/truncate.h"
#include "layers/image_layer.h"
#include "layers/scene_layer.h"
#include "platform/audio/audio.h"
#include "platform/gfx/image_prefetch.h"
#include "script/production_description.h"
#include "script/script.h"

namespace {

// Percent of the mode size, kept as a 32-bit float and truncated to whole pixels; sizes beyond
// the integers' range (a percentage of 1e30) stop at its end.
int percentOf(int size, float percent) {
    // The cast rounds the product to a float before the cut. For 640 at 100 percent the exact
    // product with 0.01f lies just under 640; as a float it is 640, while cutting it unrounded
    // would give 639.
    const float factor = 0.01f;
    return truncateToInt(static_cast<float>(size * percent * factor));
}

// The mode, where what the setup dialog and "@defaultmode" left at "Default" becomes 640 × 480 ×
// 32, and the timeline's start and end.
void takeModeAndTimeline(Demo& demo, const ProductionDescription& production) {
    // Each value falls back on its own: a width of 800 with height 0 becomes 800 × 480.
    demo.width = production.width != 0 ? production.width : 640;
    demo.height = production.height != 0 ? production.height : 480;
    demo.bpp = production.bpp != 0 ? production.bpp : 32;
    demo.startTime = production.startTime;
    demo.endTime = production.endTime;
}

// The window and device in the mode (full screen unless windowed), with the background, the
// overlay switch and the viewport. False after the display's own message, if any.
bool openDisplay(Demo& demo, const ProductionDescription& production) {
    Display& display = *demo.display;
    if (production.background) {
        const auto& [red, green, blue] = *production.background;
        display.setBackground(red, green, blue);
    }
    if (production.showStats) {
        display.showStats = true;
    }
    // The last argument asks for full screen, the opposite of the dialog's flag. A result other
    // than 0 means failure.
    if (display.create(demo.width, demo.height, demo.bpp, !demo.windowed) != 0) {
        return false;
    }
    setProductionViewport(demo, production);
    return true;
}

std::unique_ptr<SceneLayer> sceneLayer(const LayerDescription& description) {
    auto layer = std::make_unique<SceneLayer>();
    layer->camera = description.camera;
    layer->fps = description.fps;
    layer->clearZBuffer = description.clearZBuffer;
    layer->ambient = description.ambient;
    return layer;
}

// Keys are added in the order of the description, without sorting them here.
std::unique_ptr<ImageLayer> imageLayer(const LayerDescription& description) {
    auto layer = std::make_unique<ImageLayer>();
    layer->alphaName = description.alphaName;
    layer->quad.setAdd(description.add);
    layer->quad.setSub(description.sub);
    for (const auto& key : description.positionKeys) {
        layer->addPositionKey(key.time, key.value, key.tcb);
    }
    for (const auto& key : description.scaleKeys) {
        layer->addScaleKey(key.time, key.value, key.tcb);
    }
    for (const auto& key : description.angleKeys) {
        layer->addAngleKey(key.time, key.degrees);
    }
    for (const auto& key : description.colorKeys) {
        layer->addColorKey(key.time, key.argb);
    }
    return layer;
}

// The timeline's layers in declaration order, handed to the Demo.
void addLayers(Demo& demo, const std::vector<LayerDescription>& layers) {
    for (const LayerDescription& description : layers) {
        auto fill = [&](Layer& layer) {
            layer.start = description.start;
            layer.end = description.end;
            layer.number = description.number;
            layer.name = description.name;
            if (description.blockBroken) {
                layer.emptyNameCause = "the layer of line " + std::to_string(description.line) +
                                       " has no name because that line lacks a bracket (the "
                                       "message before); the next message follows from that one";
            }
        };
        if (description.kind == LayerDescription::Kind::Scene) {
            auto layer = sceneLayer(description);
            fill(*layer);
            demo.addSceneLayer(std::move(layer));
        } else {
            auto layer = imageLayer(description);
            fill(*layer);
            demo.addImageLayer(std::move(layer));
        }
    }
}

// The image layers' files in the order the layers load them, a picture before its alpha map.
std::vector<std::string> imageLayerFiles(const std::vector<LayerDescription>& layers) {
    std::vector<std::string> paths;
    for (const LayerDescription& description : layers) {
        if (description.kind == LayerDescription::Kind::Scene) {
            continue;
        }
        for (const std::string* name : {&description.name, &description.alphaName}) {
            if (!name->empty()) {
                paths.push_back(kDataFolder + *name);
            }
        }
    }
    return paths;
}

}  // namespace

// Left and width are percentages of the mode's width, up and height of its height: 10, 10, 80, 80
// in 640 × 480 gives 64, 48, 512, 384. The Demo's mode must be final by now.
void setProductionViewport(Demo& demo, const ProductionDescription& production) {
    demo.display->setViewport(percentOf(demo.width, production.viewportLeft),
                              percentOf(demo.height, production.viewportUp),
                              percentOf(demo.width, production.viewportWidth),
                              percentOf(demo.height, production.viewportHeight));
}

bool buildTimeline(Demo& demo, const ProductionDescription& production) {
    // The cache gets its device and folder first, because demo.prepare() passes it to the layers.
    demo.textures.setDevice(demo.display->device());
    demo.textures.setPrefix(kDataFolder);
    addLayers(demo, production.layers);
    return demo.prepare();
}

bool startProduction(Demo& demo, std::vector<ScriptWarning>* warnings) {
    Log::write("-------- DEMO NUPPELIKO alkaa ----------\n");
    Script script;
    if (!script.read("script.txt")) {
        return false;
    }
    ProductionDescription production;
    production.width = demo.width;
    production.height = demo.height;
    production.bpp = demo.bpp;
    const bool ran = script.run(production);
    if (warnings) {
        *warnings = std::move(script.warnings);
    }
    if (!ran) {
        return false;
    }
    return buildProduction(demo, production);
}

bool buildProduction(Demo& demo, const ProductionDescription& production) {
    takeModeAndTimeline(demo, production);
    // Work that needs no display runs beside its opening and the layers' loading, which keep
    // their order: the image layers' pictures are decoded ahead (a file that fails is read and
    // reported by its layer as before) and the module player readies its tables.
    gfx::prefetchImageFiles(imageLayerFiles(production.layers));
    if (!production.musicName.empty() && !demo.noSound) {
        audio::prepareModules();
    }
    const bool built = openDisplay(demo, production) && buildTimeline(demo, production);
    gfx::endImagePrefetch();
    if (!built) {
        return false;
    }
    if (!production.musicName.empty() && !demo.loadMusic(kDataFolder + production.musicName)) {
        return false;
    }
    demo.timer.start();
    demo.timer.origin -= static_cast<float>(demo.startTime);
    if (demo.music) {
        demo.music->play();
    }
    return true;
}
