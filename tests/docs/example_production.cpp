#include "docs/example_production.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <vector>

#include "make3ds/chunk_writer.h"
#include "make3ds/scene_chunks.h"
#include "modgen/mod_writer.h"
#include "platform/gfx/png_writer.h"
#include "script/production_description.h"
#include "script/script.h"

namespace {

namespace fs = std::filesystem;

// A white cube at the origin, its light, and the cameras looking at it from the file's -y, each
// with its target, in the editor and in the keyframer.
std::string cubeScene(const std::vector<std::string>& cameras) {
    using make3ds::Key;
    make3ds::Chunk editor(make3ds::kEditor);
    editor.add(make3ds::material({.name = "White", .diffuse = make3ds::Rgb{1, 1, 1}}));
    editor.add(make3ds::meshObject(make3ds::box("Cube", 10, "White")));
    editor.add(make3ds::lightObject(
        {.name = "Light01", .position = {0, -50, 0}, .color = make3ds::Rgb{1, 1, 1}}));
    make3ds::Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::segment(0, 100));
    std::int16_t id = 0;
    keyframer.add(make3ds::node({.id = id++, .name = "Cube"}));
    for (const std::string& name : cameras) {
        editor.add(make3ds::cameraObject({.name = name, .position = {0, -50, 0}}));
        keyframer.add(
            make3ds::node({.tag = 0xB003,
                           .id = id++,
                           .name = name,
                           .tracks = {make3ds::track(0xB020, {Key{.values = {0, -50, 0}}})}}));
        keyframer.add(
            make3ds::node({.tag = 0xB004,
                           .id = id++,
                           .name = name,
                           .tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})}}));
    }
    return make3ds::mainChunk({editor, keyframer}).bytes();
}

// A 64 x 32 picture: a grey ramp, opaque.
bool writePicture(const fs::path& path) {
    std::vector<std::uint32_t> pixels(64 * 32);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t grey = static_cast<std::uint32_t>(i % 64) * 4;
        pixels[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    return gfx::writePng(path.string(), 64, 32, pixels.data());
}

// Where the engine finds `name` in the data folder when it is written as the script writes it:
// "\\" is a separator there as well. The folders on the way are made.
fs::path dataPath(const fs::path& data, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path path = data / name;
    fs::create_directories(path.parent_path());
    return path;
}

}  // namespace

ExampleProduction::ExampleProduction(const fs::path& where, const std::string& script)
    : folder(where) {
    fs::remove_all(folder);
    fs::create_directories(folder / "tavara");
    std::ofstream(folder / "script.txt", std::ios::binary) << script;

    // The names as the engine's own reader and interpreter take them from the script.
    Script reader;
    ProductionDescription production;
    if (!reader.read((folder / "script.txt").string()) || !reader.run(production)) {
        error = "the script does not read";
        return;
    }
    std::map<std::string, std::vector<std::string>> scenes;  // file, its cameras
    std::vector<std::string> pictures;
    for (const LayerDescription& layer : production.layers) {
        if (layer.kind == LayerDescription::Kind::Scene) {
            auto& cameras = scenes[layer.name];
            if (std::find(cameras.begin(), cameras.end(), layer.camera) == cameras.end()) {
                cameras.push_back(layer.camera);
            }
        } else {
            pictures.push_back(layer.name);
            if (!layer.alphaName.empty()) {
                pictures.push_back(layer.alphaName);
            }
        }
        if (layer.start >= production.startTime && layer.start < production.endTime) {
            times.push_back(layer.start);
        }
    }
    times.push_back(production.startTime);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    const fs::path data = folder / "tavara";
    for (const auto& [name, cameras] : scenes) {
        if (!make3ds::writeFile(dataPath(data, name).string(), cubeScene(cameras))) {
            error = "cannot write " + name;
        }
    }
    for (const std::string& name : pictures) {
        if (!writePicture(dataPath(data, name))) {
            error = "cannot write " + name;
        }
    }
    if (!production.musicName.empty() &&
        !writeMod(tuneSong(), dataPath(data, production.musicName).string())) {
        error = "cannot write " + production.musicName;
    }
}

ExampleProduction::~ExampleProduction() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
