#pragma once
// A production as its script describes it: the display mode, the viewport, the background, the
// overlay switch, the music, the timeline's start and end, and the layers with their keys in
// declaration order. Script::run fills it; the start-up builds the production from it.
//
//   ProductionDescription production;
//   production.width = choice.width;              // the setup dialog's mode, 0 = "Default"
//   if (!script.run(production)) return false;    // the message has been shown
//   for (const LayerDescription& layer : production.layers) ...

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "script/layer_index.h"

struct LayerDescription {
    enum class Kind { Scene, Image };

    // Keys of an image layer, at layer seconds; tcb = tension, continuity, bias.
    struct PointKey {
        float time = 0.0f;
        float value[2] = {};  // a position in virtual-screen units, or a scale in percent
        float tcb[3] = {};
    };
    struct AngleKey {
        float time = 0.0f;
        float degrees = 0.0f;
    };
    struct ColorKey {
        float time = 0.0f;
        float argb[4] = {};  // alpha, red, green, blue in 0 to 255
    };

    Kind kind = Kind::Scene;
    float start = 0.0f;    // timeline seconds
    float end = 10000.0f;  // timeline seconds; set by an "end" line
    int number = -1;
    std::string name;          // the file the layer shows, without folder
    int line = 0;              // the script line that declared it, from 1
    int endLine = 0;           // its "end" line, from 1; 0 while it has none
    bool blockBroken = false;  // its line's parameter block lacked a bracket: no key was read

    // Scene layers.
    std::string camera = "Camera01";
    float fps = 30.0f;
    bool clearZBuffer = false;
    std::optional<std::array<int, 3>> ambient;  // red, green, blue 0..255; none: no ambient light

    // Image layers: the blending flags as written (both given: "sub"), and the keys of each
    // track in the order the script gave them.
    std::string alphaName;
    bool add = false;
    bool sub = false;
    std::vector<PointKey> positionKeys;
    std::vector<PointKey> scaleKeys;
    std::vector<AngleKey> angleKeys;
    std::vector<ColorKey> colorKeys;
};

// One "anim" line as it stands on the timeline, for the authors' tools that show and move it.
struct KeyLine {
    int line = 0;           // from 1
    float time = 0.0f;      // timeline seconds: the line's own number plus the base time
    float baseTime = 0.0f;  // the "@basetime" in force on the line
    int layerNumber = -1;
    std::size_t layerIndex = 0;  // in ProductionDescription::layers
    std::string text;            // the line as written, without its line end
};

struct ProductionDescription {
    // The mode in pixels and bits. When the interpreter starts they hold the setup dialog's choice
    // (0 = "Default"); "@defaultmode" fills only what is still 0.
    int width = 0;
    int height = 0;
    int bpp = 0;
    // Viewport in percent of the mode's width and height.
    float viewportLeft = 0.0f;
    float viewportUp = 0.0f;
    float viewportWidth = 100.0f;
    float viewportHeight = 100.0f;
    std::optional<std::array<int, 3>> background;  // red, green, blue; none: left as it is
    bool showStats = false;
    std::string musicName;  // in the data folder; empty: no music
    int musicLine = 0;      // the "@music" line, from 1
    // The timeline in whole seconds.
    int startTime = 0;
    int endTime = 9999999;
    std::vector<LayerDescription> layers;  // declaration order; grown through addLayer
    std::vector<KeyLine> keyLines;         // every "anim" line that found its layer, in file order

    // Appends a layer; its end changes through setEnd, so that the lookups below stay right.
    void addLayer(LayerDescription layer);
    void setEnd(LayerDescription& layer, float end);
    // The first layer (in declaration order) with that number whose end lies after `time`.
    LayerDescription* findLayer(int number, float time);
    // The same among the image layers.
    LayerDescription* findImageLayer(int number, float time);

  private:
    // Lookups by number over `layers`, so that declaring n layers costs n log n, not n squared.
    LayerIndex allLayers;
    LayerIndex imageLayers;
};
