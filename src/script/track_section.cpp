// The track section: layers declared, ended and animated on the timeline.

#include <memory>
#include <string>

#include "app/demo.h"
#include "core/error_box.h"
#include "layers/image_layer.h"
#include "layers/scene_layer.h"
#include "script/interpreter.h"
#include "script/script.h"

namespace {

struct LineTime {
    float time;  // timeline seconds: the line's own time plus the base time
    int number;  // layer number
};

bool alreadyDefined(const Demo& demo, const ScriptLine& line, const LineTime& at) {
    if (!demo.findLayer(at.number, at.time)) {
        return false;
    }
    showError("Error in line %d, layer %d is already defined", line.number + 1, at.number);
    return true;
}

bool declareScene(Script& reader, const ScriptLine& line, Demo& demo, const LineTime& at) {
    auto layer = std::make_unique<SceneLayer>();
    layer->start = at.time;
    layer->number = at.number;
    if (alreadyDefined(demo, line, at)) {
        return false;
    }
    reader.bindText("name", &layer->name, 1);
    reader.bindText("camera", &layer->camera, 1);
    reader.bindFloat("fps", &layer->fps, 1);
    reader.bindFlag("clearzbuffer", &layer->clearZBuffer);
    reader.parseParams(line);
    demo.addSceneLayer(std::move(layer));
    return true;
}

// The values of an "image" or "anim" line, with the "image" defaults.
struct KeyValues {
    float tcb[3] = {0.0f, -1.0f, 0.0f};
    float position[2] = {320.0f, 240.0f};
    float scale[2] = {100.0f, 100.0f};
    float angle = 0.0f;
    float color[4] = {255.0f, 255.0f, 255.0f, 255.0f};  // alpha, red, green, blue
};

bool declareImage(Script& reader, const ScriptLine& line, Demo& demo, const LineTime& at) {
    auto layer = std::make_unique<ImageLayer>();
    KeyValues values;
    bool add = false;
    bool sub = false;
    layer->start = at.time;
    layer->number = at.number;
    if (alreadyDefined(demo, line, at)) {
        return false;
    }
    reader.bindText("name", &layer->name, 1);
    reader.bindText("alphaname", &layer->alphaName, 1);
    reader.bindFlag("add", &add);
    reader.bindFlag("sub", &sub);
    reader.bindFloat("tcb", values.tcb, 3);
    reader.bindFloat("position", values.position, 2);
    reader.bindFloat("scale", values.scale, 2);
    reader.bindFloat("angle", &values.angle, 1);
    reader.bindFloat("color", values.color, 4);
    reader.parseParams(line);
    layer->quad.setAdd(add);
    layer->quad.setSub(sub);
    layer->addPositionKey(0.0f, values.position, values.tcb);
    layer->addScaleKey(0.0f, values.scale, values.tcb);
    layer->addAngleKey(0.0f, values.angle);
    layer->addColorKey(0.0f, values.color);
    demo.addImageLayer(std::move(layer));
    return true;
}

bool endLayer(const ScriptLine& line, Demo& demo, const LineTime& at) {
    Layer* layer = demo.findLayer(at.number, at.time);
    if (!layer) {
        showError("Error in line %d, layer %d is undeclared", line.number + 1, at.number);
        return false;
    }
    layer->end = at.time;
    return true;
}

// Keys written on the line go to their tracks; a flag bound before the values under the same key
// tells whether the key was written at all.
bool animate(Script& reader, const ScriptLine& line, Demo& demo, const LineTime& at) {
    ImageLayer* layer = demo.findImageLayer(at.number, at.time);
    if (!layer) {
        showError("Error in line %d, image layer %d is undeclared", line.number + 1, at.number);
        return false;
    }
    const float relative = at.time - layer->start;
    KeyValues values;
    bool positionGiven = false;
    bool scaleGiven = false;
    bool angleGiven = false;
    bool colorGiven = false;
    reader.bindFloat("tcb", values.tcb, 3);
    reader.bindFlag("position", &positionGiven);
    reader.bindFloat("position", values.position, 2);
    reader.bindFlag("scale", &scaleGiven);
    reader.bindFloat("scale", values.scale, 2);
    reader.bindFlag("angle", &angleGiven);
    reader.bindFloat("angle", &values.angle, 1);
    reader.bindFlag("color", &colorGiven);
    reader.bindFloat("color", values.color, 4);
    reader.parseParams(line);
    if (positionGiven) {
        layer->addPositionKey(relative, values.position, values.tcb);
    }
    if (scaleGiven) {
        layer->addScaleKey(relative, values.scale, values.tcb);
    }
    if (angleGiven) {
        layer->addAngleKey(relative, values.angle);
    }
    if (colorGiven) {
        layer->addColorKey(relative, values.color);
    }
    return true;
}

}  // namespace

bool runTrackLine(Script& reader, const ScriptLine& line, Demo& demo, RunState& state) {
    if (line.tokens[0] == "@basetime") {
        state.baseTime = line.floatArg(1);
        return true;
    }
    if (line.tokens.size() < 3) {
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    const std::string& keyword = line.tokens[2];
    const bool known =
        keyword == "scene" || keyword == "image" || keyword == "end" || keyword == "anim";
    if (!known) {
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    const LineTime at{line.floatArg(0) + state.baseTime, line.intArg(1)};
    if (keyword == "scene") {
        return declareScene(reader, line, demo, at);
    }
    if (keyword == "image") {
        return declareImage(reader, line, demo, at);
    }
    if (keyword == "end") {
        return endLayer(line, demo, at);
    }
    return animate(reader, line, demo, at);
}
