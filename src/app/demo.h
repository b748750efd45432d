#pragma once
// The Demo owns everything that is shown or heard: the display, the texture cache, the buffer the
// image quads share, the music, the layers of the timeline, the scenes and the timeline clock; it
// draws one frame of the timeline at a time. Its members go in the reverse of their order here:
// scenes, layers, music, the quads' buffer, the textures, then the display with its device.

#include <memory>
#include <string>
#include <vector>

#include "core/timer.h"
#include "display/display.h"
#include "resources/resource_cache.h"

class Layer;
class SceneLayer;
class ImageLayer;
class Scene;
class MusicPlayer;
namespace gfx {
class VertexBuffer;
}

class Demo {
  public:
    Demo();
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    void addSceneLayer(std::unique_ptr<SceneLayer> layer);
    void addImageLayer(std::unique_ptr<ImageLayer> layer);
    // The first layer (in list order) with that number whose end lies after `time`.
    Layer* findLayer(int number, float time) const;
    ImageLayer* findImageLayer(int number, float time) const;

    // After the display exists: scene layers, image layers, then the sort by number. False as
    // soon as a layer cannot be prepared (its error has been shown).
    bool prepare();
    // Opens the music and moves it to startTime; does nothing when noSound is set. False after
    // the music player's box.
    bool loadMusic(const std::string& path);
    // Draws one frame; posts the quit request once a layer's timer reading reaches endTime.
    void frame();

    std::unique_ptr<Display> display;
    ResourceCache textures;
    std::unique_ptr<gfx::VertexBuffer> quadVertexBuffer;  // made by the first image quad
    std::unique_ptr<MusicPlayer> music;
    std::vector<std::unique_ptr<Layer>> layers;  // sorted by number after prepare()
    std::vector<SceneLayer*> sceneLayers;        // declaration order
    std::vector<ImageLayer*> imageLayers;        // declaration order
    std::vector<std::unique_ptr<Scene>> scenes;
    Timer timer;

    // The setup dialog's choices (0 = "Default").
    int width = 0;
    int height = 0;
    int bpp = 0;
    bool windowed = true;
    bool noSound = false;
    // The timeline in whole seconds.
    int startTime = 0;
    int endTime = 9999999;

  private:
    void sortLayers();
};
