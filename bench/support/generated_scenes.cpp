/*
 * Builds two large 3DS scenes from formulas and writes each to the build tree, one heavy in mesh
 * data and one heavy in animation keys. The function generated hands a builder the editor chunk,
 * already holding the materials, and an empty keyframer chunk; the builder adds objects to the
 * first and their nodes to the second, joined by name. No random numbers are used, so a rebuilt
 * scene has the same content. An empty path tells the caller that the file could not be written.
 */
#include "support/generated_scenes.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "make3ds/scene_chunks.h"

namespace bench {

namespace {

using namespace make3ds;

constexpr int kMaterials = 8;

// Indices wrap at eight, so grid can ask for index + 1 without a check: 8 gives Material0.
std::string materialName(int i) {
    return "Material" + std::to_string(i % kMaterials);
}

Chunk materials() {
    Chunk editor(kEditor);
    editor.add(Chunk(0x3D3E).u32(3));  // mesh version
    for (int i = 0; i < kMaterials; ++i) {
        // Over the eight materials red rises from 0.2 to 0.9 and blue falls from 1.0 to 0.3; a
        // larger kMaterials could push them outside 0 to 1.
        MaterialDesc desc{.name = materialName(i),
                          .ambient = Rgb{0.1f, 0.1f, 0.1f},
                          .diffuse = Rgb{0.2f + 0.1f * i, 0.5f, 1.0f - 0.1f * i},
                          .specular = Rgb{1, 1, 1},
                          .shininess = 30,
                          .shininessStrength = 50};
        if (i < 2) {
            desc.textureMap = "GRID" + std::to_string(i) + ".PNG";
        }
        editor.add(material(desc));
    }
    return editor;
}

// A rippled sheet of columns x rows vertices, mapped once, its faces in two material groups.
MeshDesc grid(const std::string& name, int columns, int rows, int index) {
    MeshDesc desc{.name = name};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float x = static_cast<float>(c);
            const float y = static_cast<float>(r);
            desc.vertices.push_back({x, y, std::sin(0.3f * x) * std::cos(0.2f * y)});
            // Dividing by columns - 1 puts the last column at exactly 1, and needs at least two
            // columns and two rows.
            desc.uv.push_back(
                {x / static_cast<float>(columns - 1), y / static_cast<float>(rows - 1)});
        }
    }
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> second;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // Vertex and face numbers are 16 bits. The faces run out first: a side of 180 gives 2
            // x 179 x 179 = 64 082, while 183 would give 66 248 and wrap.
            const auto v = static_cast<std::uint16_t>(r * columns + c);
            const auto right = static_cast<std::uint16_t>(v + 1);
            const auto up = static_cast<std::uint16_t>(v + columns);
            const auto diagonal = static_cast<std::uint16_t>(up + 1);
            // Split by row: with 100 rows, cell rows 0 to 49 go to the first material and 50 to 98
            // to the second.
            auto& group = r < rows / 2 ? first : second;
            group.push_back(static_cast<std::uint16_t>(desc.faces.size()));
            desc.faces.push_back({v, right, diagonal});
            group.push_back(static_cast<std::uint16_t>(desc.faces.size()));
            desc.faces.push_back({v, diagonal, up});
        }
    }
    desc.groups.push_back({materialName(index), first});
    desc.groups.push_back({materialName(index + 1), second});
    // The vertices of each sheet start at 0; its matrix carries an offset of 200 per index, more
    // than the widest sheet's 179.
    const float offset = 200.0f * static_cast<float>(index);
    desc.matrix = std::array<float, 12>{1, 0, 0, 0, 1, 0, 0, 0, 1, offset, 0, 0};
    return desc;
}

// `count` keys `spacing` frames apart; every fourth carries a tension.
std::vector<Key> keys(int count, int spacing, int kind, int seed) {
    std::vector<Key> list;
    for (int i = 0; i < count; ++i) {
        // The seed is the node's id, so nodes get curves that differ in phase.
        const float phase = 0.1f * static_cast<float>(i) + static_cast<float>(seed);
        Key key{.frame = static_cast<std::uint32_t>(i * spacing)};
        if (kind == 0) {  // position
            key.values = {10 * std::sin(phase), 10 * std::cos(phase), 0.5f * phase};
        } else if (kind == 1) {  // rotation: an angle about an axis, relative to the key before
            key.values = {i == 0 ? 0.0f : 0.05f, std::sin(phase), std::cos(phase), 0.5f};
        } else {  // scale
            key.values = {1 + 0.1f * std::sin(phase), 1.0f, 1 - 0.1f * std::sin(phase)};
        }
        if (i % 4 == 1) {
            key.splineFlags = 1;
            key.spline = {0.25f};
        }
        list.push_back(key);
    }
    return list;
}

Chunk objectNode(int id, const std::string& name, int parent, int keyCount, int spacing,
                 bool instance) {
    NodeDesc desc{.id = static_cast<std::int16_t>(id),
                  .name = name,
                  .parent = static_cast<std::int16_t>(parent),
                  .pivot = Xyz{0, 0, 0}};
    // The node shares its object's name with another node, and the instance name tells them apart.
    if (instance) {
        desc.instance = "copy";
    }
    desc.tracks = {track(0xB020, keys(keyCount, spacing, 0, id)),
                   track(0xB021, keys(keyCount, spacing, 1, id)),
                   track(0xB022, keys(keyCount, spacing, 2, id))};
    return node(desc);
}

// The camera, its target and one omni light, each with a short position track.
void addViewObjects(Chunk& editor, Chunk& keyframer, int firstId, int lastFrame) {
    editor.add(cameraObject({.name = "Camera01", .position = {-500, -500, 300}}));
    editor.add(lightObject({.name = "Light01", .position = {0, 0, 1000}, .color = Rgb{1, 1, 1}}));
    // Two keys, at the first and the last frame, move camera and light 1000 units along x over the
    // whole segment.
    const std::vector<Key> path = {
        {.frame = 0, .values = {-500, -500, 300}},
        {.frame = static_cast<std::uint32_t>(lastFrame), .values = {500, -500, 300}}};
    keyframer.add(node({.tag = 0xB003,
                        .id = static_cast<std::int16_t>(firstId),
                        .name = "Camera01",
                        .tracks = {track(0xB020, path), track(0xB023, {{.values = {45}}}),
                                   track(0xB024, {{.values = {0}}})}}));
    keyframer.add(node({.tag = 0xB004,
                        .id = static_cast<std::int16_t>(firstId + 1),
                        .name = "Camera01",
                        .tracks = {track(0xB020, {{.values = {0, 0, 0}}})}}));
    keyframer.add(node({.tag = 0xB005,
                        .id = static_cast<std::int16_t>(firstId + 2),
                        .name = "Light01",
                        .tracks = {track(0xB020, path)}}));
}

// The file in the build tree, built and written (through a temporary name, so that an interrupted
// run leaves no half file) only when it is not there yet.
template <typename Build>
std::string generated(const std::string& name, Build build) {
    const std::filesystem::path folder = NUPPELIKO_BENCH_DATA;
    const std::filesystem::path path = folder / name;
    std::error_code error;
    // An existing file is returned as it is, so after a change to the builders the old file must
    // be deleted to be made again.
    if (std::filesystem::exists(path, error)) {
        return path.string();
    }
    std::filesystem::create_directories(folder, error);
    Chunk editor = materials();
    Chunk keyframer(kKeyframer);
    build(editor, keyframer);
    const std::string part = path.string() + ".part";
    if (!writeFile(part, mainChunk({Chunk(0x0002).u32(3), editor, keyframer}).bytes())) {
        return {};
    }
    std::filesystem::rename(part, path, error);
    return error ? std::string() : path.string();
}

}  // namespace

std::string generatedMeshScene() {
    return generated("generated-meshes.3ds", [](Chunk& editor, Chunk& keyframer) {
        constexpr int kSheets = 56;
        constexpr int kLargeSheets = 2;
        constexpr int kKeys = 100;
        constexpr int kSpacing = 10;
        keyframer.add(segment(0, (kKeys - 1) * kSpacing));
        for (int i = 0; i < kSheets + kLargeSheets; ++i) {
            const std::string name = "Sheet" + std::to_string(i);
            const int side = i < kLargeSheets ? 180 : 100;  // 180 x 180: 32 400 vertices
            editor.add(meshObject(grid(name, side, side, i)));
            // Every fifth node is a root and the four after it hang below one another, so chains
            // are five deep: 1 is under 0, 2 under 1, up to 4, and 5 starts anew.
            keyframer.add(objectNode(i, name, i % 5 == 0 ? -1 : i - 1, kKeys, kSpacing, false));
        }
        // Ids go on after the sheets: 58 for the camera, 59 for its target and 60 for the light.
        addViewObjects(editor, keyframer, kSheets + kLargeSheets, (kKeys - 1) * kSpacing);
    });
}

std::string generatedKeyScene() {
    return generated("generated-keys.3ds", [](Chunk& editor, Chunk& keyframer) {
        constexpr int kMeshes = 100;
        constexpr int kInstances = 50;
        constexpr int kKeys = 1000;
        // With a spacing of 1 a key sits on each frame from 0 to 999, and 150 nodes with three
        // tracks carry 450 000 keys.
        keyframer.add(segment(0, kKeys - 1));
        for (int i = 0; i < kMeshes; ++i) {
            const float x = static_cast<float>(i % 10) * 10.0f;
            const float y = static_cast<float>(i / 10) * 10.0f;
            editor.add(
                meshObject(box("Box" + std::to_string(i), 2.0f, materialName(i), {x, y, 0})));
        }
        for (int i = 0; i < kMeshes + kInstances; ++i) {
            const bool instance = i >= kMeshes;
            // The 50 instances repeat the even boxes: node 100 shows Box0, node 149 Box98.
            const int mesh = instance ? 2 * (i - kMeshes) : i;
            keyframer.add(objectNode(i, "Box" + std::to_string(mesh), i % 5 == 0 ? -1 : i - 1,
                                     kKeys, 1, instance));
        }
        addViewObjects(editor, keyframer, kMeshes + kInstances, kKeys - 1);
    });
}

}  // namespace bench
