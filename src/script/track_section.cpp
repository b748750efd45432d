// The track section: layers declared, ended and animated on the timeline.

#include <array>
#include <string>
#include <vector>

#include "core/error_box.h"
#include "script/interpreter.h"
#include "script/line_report.h"
#include "script/production_description.h"
#include "script/script.h"

namespace {

struct LineTime {
    float time;  // timeline seconds: the line's own time plus the base time
    int number;  // layer number
};

// Shows the error itself, so a caller only has to return false.
bool alreadyDefined(ProductionDescription& production, const ScriptLine& line, const LineTime& at) {
    if (!production.findLayer(at.number, at.time)) {
        return false;
    }
    reportLine(line);
    showError("Error in line %d, layer %d is already defined", line.number + 1, at.number);
    return true;
}

bool declareScene(Script& reader, const ScriptLine& line, ProductionDescription& production,
                  const LineTime& at) {
    LayerDescription layer;
    layer.kind = LayerDescription::Kind::Scene;
    layer.start = at.time;
    layer.number = at.number;
    // Checked before anything is bound: returning later, without parseParams, would leave bindings
    // that point into the local `layer`.
    if (alreadyDefined(production, line, at)) {
        return false;
    }
    bool ambientGiven = false;
    std::array<int, 3> ambient = {0, 0, 0};
    reader.bindText("name", &layer.name, 1);
    reader.bindText("camera", &layer.camera, 1);
    reader.bindFloat("fps", &layer.fps, 1);
    reader.bindFlag("clearzbuffer", &layer.clearZBuffer);
    // The flag goes first because it leaves the token position alone. Bound after the values, it
    // would be compared with the last of them and stay false.
    reader.bindFlag("ambient", &ambientGiven);
    reader.bindInt("ambient", ambient.data(), 3);
    layer.line = line.number + 1;
    // A missing bracket does not stop the line: the layer is still added with its defaults and
    // marked here.
    layer.blockBroken = !reader.parseParams(line);
    if (ambientGiven) {
        layer.ambient = ambient;
    }
    // Moving is possible only now that parseParams has dropped the pointers into `layer`.
    production.addLayer(std::move(layer));
    return true;
}

// The values of an "image" or "anim" line, with the "image" defaults.
struct KeyValues {
    // An "anim" line starts from these too, so a "tcb" it leaves out is 0 -1 0 again, not that of
    // the previous key.
    float tcb[3] = {0.0f, -1.0f, 0.0f};
    float position[2] = {320.0f, 240.0f};
    float scale[2] = {100.0f, 100.0f};
    float angle = 0.0f;
    float color[4] = {255.0f, 255.0f, 255.0f, 255.0f};  // alpha, red, green, blue
};

// Alpha, red, green and blue are read as written; outside 0 to 255 they are no colour.
void warnColorRange(Script& reader, const ScriptLine& line, const float argb[4]) {
    static const char* const kNames[4] = {"alpha", "red", "green", "blue"};
    // Each component gets its own warning and the values stay as they are: "color 300 0 0 -1"
    // gives two, for alpha and blue.
    for (int i = 0; i < 4; ++i) {
        if (argb[i] < 0.0f || argb[i] > 255.0f) {
            reader.warn(line, "`color`: %s %g lies outside 0 to 255", kNames[i],
                        static_cast<double>(argb[i]));
        }
    }
}

// A line that reaches a layer before its start still finds it, and its key lands before the
// layer's first.
void warnBeforeStart(Script& reader, const ScriptLine& line, const LayerDescription& layer,
                     float time) {
    if (time < layer.start) {
        reader.warn(line,
                    "layer %d has not started at %g s: it starts at %g s (line %d); this line "
                    "acts on it all the same",
                    layer.number, static_cast<double>(time), static_cast<double>(layer.start),
                    layer.line);
    }
}

// The tracks of an image layer, as RunState::keyTimes numbers them.
enum Track { kPosition, kScale, kAngle, kColor };
// In the order of Track, which indexes it.
constexpr const char* kTrackNames[] = {"position", "scale", "angle", "color"};

// Remembers the key; a second key of the track at the same time is wasted.
void noteKeyTime(Script& reader, const ScriptLine& line, RunState& state, std::size_t layerIndex,
                 Track track, float time, int number) {
    // Times match only when the floats are equal. The caller adds the key either way; this only
    // warns.
    if (!state.keyTimes.insert({layerIndex, track, time}).second) {
        reader.warn(line, "layer %d already has a `%s` key at %g s of the layer", number,
                    kTrackNames[track], static_cast<double>(time));
    }
}

LayerDescription::PointKey pointKey(float time, const float value[2], const float tcb[3]) {
    return {time, {value[0], value[1]}, {tcb[0], tcb[1], tcb[2]}};
}

LayerDescription::ColorKey colorKey(float time, const float argb[4]) {
    return {time, {argb[0], argb[1], argb[2], argb[3]}};
}

// Every track gets a first key at layer time 0, from the line or from the defaults. "5 2 image (
// position 100 50 )" gives position 100 50, scale 100 100, angle 0 and colour 255 four times, so
// no track of an image layer starts out empty.
bool declareImage(Script& reader, const ScriptLine& line, ProductionDescription& production,
                  const LineTime& at, RunState& state) {
    LayerDescription layer;
    layer.kind = LayerDescription::Kind::Image;
    KeyValues values;
    layer.start = at.time;
    layer.number = at.number;
    if (alreadyDefined(production, line, at)) {
        return false;
    }
    reader.bindText("name", &layer.name, 1);
    reader.bindText("alphaname", &layer.alphaName, 1);
    reader.bindFlag("add", &layer.add);
    reader.bindFlag("sub", &layer.sub);
    reader.bindFloat("tcb", values.tcb, 3);
    reader.bindFloat("position", values.position, 2);
    reader.bindFloat("scale", values.scale, 2);
    reader.bindFloat("angle", &values.angle, 1);
    reader.bindFloat("color", values.color, 4);
    layer.line = line.number + 1;
    layer.blockBroken = !reader.parseParams(line);
    warnColorRange(reader, line, values.color);
    layer.positionKeys.push_back(pointKey(0.0f, values.position, values.tcb));
    layer.scaleKeys.push_back(pointKey(0.0f, values.scale, values.tcb));
    layer.angleKeys.push_back({0.0f, values.angle});
    layer.colorKeys.push_back(colorKey(0.0f, values.color));
    // layers.size() is the index the new layer is about to get, so this must precede addLayer. An
    // "anim" line at the layer's very start then warns about a second key.
    for (Track track : {kPosition, kScale, kAngle, kColor}) {
        state.keyTimes.insert({production.layers.size(), track, 0.0f});
    }
    production.addLayer(std::move(layer));
    return true;
}

// Ends scenes as well as images, since it searches all layers; "anim" searches the image layers
// only.
bool endLayer(Script& reader, const ScriptLine& line, ProductionDescription& production,
              const LineTime& at) {
    LayerDescription* layer = production.findLayer(at.number, at.time);
    if (!layer) {
        reportLine(line);
        showError("Error in line %d, layer %d is undeclared", line.number + 1, at.number);
        return false;
    }
    warnBeforeStart(reader, line, *layer, at.time);
    // Goes through the production because the lookup indexes keep their own record of the end;
    // setting layer->end alone would leave them with the old one.
    production.setEnd(*layer, at.time);
    layer->endLine = line.number + 1;
    return true;
}

// Keys written on the line go to their tracks; a flag bound before the values under the same key
// tells whether the key was written at all.
bool animate(Script& reader, const ScriptLine& line, ProductionDescription& production,
             const LineTime& at, RunState& state) {
    // Points into production.layers and stays valid only while no layer is added; nothing below
    // adds one.
    LayerDescription* layer = production.findImageLayer(at.number, at.time);
    if (!layer) {
        reportLine(line);
        showError("Error in line %d, image layer %d is undeclared", line.number + 1, at.number);
        return false;
    }
    warnBeforeStart(reader, line, *layer, at.time);
    // Keys are stored in seconds from the layer's start: for a layer that starts at 10, a line at
    // 12.5 makes a key at 2.5, and one at 8 a key at -2.
    const float relative = at.time - layer->start;
    KeyValues values;
    bool positionGiven = false;
    bool scaleGiven = false;
    bool angleGiven = false;
    bool colorGiven = false;
    // Has no flag because it makes no key of its own; it is stored with position and scale keys,
    // and angle and colour keys carry none.
    reader.bindFloat("tcb", values.tcb, 3);
    reader.bindFlag("position", &positionGiven);
    reader.bindFloat("position", values.position, 2);
    reader.bindFlag("scale", &scaleGiven);
    reader.bindFloat("scale", values.scale, 2);
    reader.bindFlag("angle", &angleGiven);
    reader.bindFloat("angle", &values.angle, 1);
    reader.bindFlag("color", &colorGiven);
    reader.bindFloat("color", values.color, 4);
    // Without a block every flag stays false, so no key is added, but the line is still recorded
    // below.
    reader.parseParams(line);
    if (colorGiven) {
        warnColorRange(reader, line, values.color);
    }
    const int n = at.number;
    // The same index declareImage used in keyTimes, so both meet on the same entries.
    const std::size_t index = static_cast<std::size_t>(layer - production.layers.data());
    // In the order of Track, like kTrackNames.
    const bool given[] = {positionGiven, scaleGiven, angleGiven, colorGiven};
    for (Track track : {kPosition, kScale, kAngle, kColor}) {
        if (given[track]) {
            noteKeyTime(reader, line, state, index, track, relative, n);
        }
    }
    // Only tracks the line names get a key: "( angle 90 )" must not pull the position back to the
    // default 320 240. Keys are appended in script order, which need not be time order.
    if (positionGiven) {
        layer->positionKeys.push_back(pointKey(relative, values.position, values.tcb));
    }
    if (scaleGiven) {
        layer->scaleKeys.push_back(pointKey(relative, values.scale, values.tcb));
    }
    if (angleGiven) {
        layer->angleKeys.push_back({relative, values.angle});
    }
    if (colorGiven) {
        layer->colorKeys.push_back(colorKey(relative, values.color));
    }
    production.keyLines.push_back({line.number + 1, at.time, state.baseTime, n, index, line.text});
    return true;
}

}  // namespace

// Both indexes refer to a layer by its position in `layers`, so the position is taken before the
// push. Growing the vector can move the layers, which invalidates pointers handed out by findLayer
// and findImageLayer.
void ProductionDescription::addLayer(LayerDescription layer) {
    const size_t position = layers.size();
    allLayers.add(position, layer.number, layer.end);
    if (layer.kind == LayerDescription::Kind::Image) {
        imageLayers.add(position, layer.number, layer.end);
    }
    layers.push_back(std::move(layer));
}

// `layer` must be the element inside `layers`, not a copy, because its position comes from its
// address. imageLayers is told about scenes too, so its setEnd has to accept a position that was
// never added to it.
void ProductionDescription::setEnd(LayerDescription& layer, float end) {
    const auto position = static_cast<size_t>(&layer - layers.data());
    layer.end = end;
    allLayers.setEnd(position, end);
    imageLayers.setEnd(position, end);
}

// Null when the index has no match; otherwise valid until the next addLayer.
LayerDescription* ProductionDescription::findLayer(int number, float time) {
    const size_t position = allLayers.find(number, time);
    return position == LayerIndex::none ? nullptr : &layers[position];
}

LayerDescription* ProductionDescription::findImageLayer(int number, float time) {
    const size_t position = imageLayers.find(number, time);
    return position == LayerIndex::none ? nullptr : &layers[position];
}

// The line must have at least one token, as tokens[0] is read unchecked; comments and blank lines
// have none and must be skipped by the caller. False means that an error has been shown.
bool runTrackLine(Script& reader, const ScriptLine& line, ProductionDescription& production,
                  RunState& state) {
    if (line.tokens[0] == "@basetime") {
        reader.checkNumber(line, 1, false, "base time");
        // Replaces the earlier base time rather than adding to it, and affects only the lines that
        // follow. Without a value it becomes 0, after a message.
        state.baseTime = line.floatArg(1);
        return true;
    }
    if (line.tokens.size() < 3) {
        reportLine(line);
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    const std::string& keyword = line.tokens[2];
    const bool known =
        keyword == "scene" || keyword == "image" || keyword == "end" || keyword == "anim";
    // Settled before the numbers are looked at, so an unknown line gives one parse error, no
    // number warnings and no entry in lineTimes.
    if (!known) {
        reportLine(line);
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    reader.checkNumber(line, 0, false, "time");
    reader.checkNumber(line, 1, true, "layer number");
    // After "@basetime 10", the line "2.5 3 image" is layer 3 at 12.5 s.
    const LineTime at{line.floatArg(0) + state.baseTime, line.intArg(1)};
    // Keeps the address of the line, so the script's lines must stay in place as long as lineTimes
    // is used. A line whose handler fails below is recorded as well.
    state.lineTimes.push_back({&line, at.time});
    if (keyword == "scene") {
        return declareScene(reader, line, production, at);
    }
    if (keyword == "image") {
        return declareImage(reader, line, production, at, state);
    }
    if (keyword == "end") {
        return endLayer(reader, line, production, at);
    }
    // Only "anim" is left, thanks to the `known` test.
    return animate(reader, line, production, at, state);
}
