#pragma once
// The Demo owns everything that is shown or heard: the display, the scenes, the layers of the
// timeline and the music; it draws one frame of the timeline at a time.

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

class Layer;
class SceneLayer;
class ImageLayer;
class Scene;
class MusicPlayer;

class Demo {
  public:
    Demo();
    ~Demo();  // scenes, layers, music, display, in that order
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
    // Opens the music and moves it to startTime; does nothing when noSound is set.
    void loadMusic(const std::string& path);
    // Draws one frame; posts the quit request once a layer's timer reading reaches endTime.
    void frame();

    std::unique_ptr<Display> display;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<std::unique_ptr<Layer>> layers;  // sorted by number after prepare()
    std::vector<SceneLayer*> sceneLayers;        // declaration order
    std::vector<ImageLayer*> imageLayers;        // declaration order
    std::unique_ptr<MusicPlayer> music;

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
