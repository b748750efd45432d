/*
 * Builds the scene as two halves under one main chunk: the editor half holds the materials,
 * meshes, camera and lights, and the keyframer half the nodes that move them. A node finds its
 * object by name, so "Core", "Cube0" and onwards, and "Camera01" must be spelled alike in both
 * halves. The place of each cube is also computed in both, with the same formula, and the two must
 * agree for the cube to turn about its own centre. Each chunk is filled before it is added to its
 * parent, and the file is written in one go at the end.
 */
#include "scene.h"

#include <cmath>
#include <vector>

#include "make3ds/scene_chunks.h"

namespace {

using make3ds::Chunk;
using make3ds::Key;
using make3ds::NodeDesc;

constexpr int kFrames = 300;  // ten seconds at 30 frames a second, then it starts again
// Used by the loop over the meshes and by the loop over the nodes, so each cube gets one of both.
constexpr int kCubes = 8;
constexpr float kPi = 3.14159265f;

// A rotation track turning `turns` times about the axis over the whole segment, in quarter
// turns (the keys are relative to each other).
Chunk spin(float turns, make3ds::Xyz axis) {
    // The key at frame 0 has angle 0 and only gives the starting orientation.
    std::vector<Key> keys = {Key{.frame = 0, .values = {0, axis[0], axis[1], axis[2]}}};
    // Fractions of a quarter are cut off, so `turns` should be a multiple of 0.25; 2 turns give 8
    // steps.
    const int steps = static_cast<int>(std::abs(turns) * 4);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing puts the last key exactly on frame kFrames, even where the
        // others are rounded down: 8 steps give 37, 75, 112 and so on to 300. The quarters then
        // add up to whole turns, and the repeat shows no jump.
        keys.push_back(Key{.frame = static_cast<std::uint32_t>(i * kFrames / steps),
                           .values = {turns > 0 ? kPi / 2 : -kPi / 2, axis[0], axis[1], axis[2]}});
    }
    return make3ds::track(0xB021, keys, 2);  // repeat
}

// The camera's path: a circle round the core, rising and falling once.
Chunk orbit() {
    std::vector<Key> keys;
    for (int i = 0; i <= 12; ++i) {
        // Keys 0 and 12 are the same point, (0, -140, 50), which closes the loop and is also where
        // the camera object stands. The sine of 2a has two periods a circle: the height is about
        // 76 at keys 1 and 2, 24 at 4 and 5, and 76 again at 7 and 8.
        const float a = 2 * kPi * static_cast<float>(i) / 12;
        keys.push_back(
            Key{.frame = static_cast<std::uint32_t>(i * kFrames / 12),
                .values = {140 * std::sin(a), -140 * std::cos(a), 50 + 30 * std::sin(a * 2)}});
    }
    return make3ds::track(0xB020, keys, 2);
}

}  // namespace

bool writeProductionScene(const std::string& path) {
    Chunk editor(make3ds::kEditor);
    editor.add(make3ds::material({.name = "Emblem",
                                  .ambient = make3ds::Rgb{0.2f, 0.2f, 0.3f},
                                  .diffuse = make3ds::Rgb{1, 1, 1},
                                  .specular = make3ds::Rgb{1, 1, 1},
                                  .shininess = 40,
                                  .shininessStrength = 80,
                                  // An 8.3 name in capitals, as the old tools wrote them.
                                  .textureMap = std::string("EMBLEM.PNG")}));
    // The flare is black towards its edges, and black adds nothing in additive drawing, so the box
    // shows as light and not as a solid.
    editor.add(make3ds::material({.name = "Glow",
                                  .diffuse = make3ds::Rgb{1, 0.8f, 0.5f},
                                  .twoSided = true,
                                  .additive = true,
                                  .textureMap = std::string("FLARE.PNG")}));
    editor.add(make3ds::meshObject(make3ds::box("Core", 16, "Glow")));
    for (int i = 0; i < kCubes; ++i) {
        // Neighbours are about 46 apart, while a cube of half size 9 is 31 from corner to corner,
        // so they can't touch however they turn.
        const float a = 2 * kPi * static_cast<float>(i) / kCubes;
        editor.add(make3ds::meshObject(make3ds::box("Cube" + std::to_string(i), 9, "Emblem",
                                                    {60 * std::cos(a), 60 * std::sin(a), 0})));
    }
    editor.add(make3ds::cameraObject(
        {.name = "Camera01", .position = {0, -140, 50}, .target = {0, 0, 0}, .lens = 28}));
    editor.add(make3ds::lightObject(
        {.name = "Key", .position = {80, -120, 120}, .color = make3ds::Rgb{1, 0.95f, 0.85f}}));
    editor.add(make3ds::lightObject(
        {.name = "Fill", .position = {-100, 60, -40}, .color = make3ds::Rgb{0.45f, 0.5f, 0.8f}}));

    Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::segment(0, kFrames));
    // Counts through all the nodes in the order they are added: the core is 0, the cubes 1 to 8,
    // the camera 9 and its target 10.
    std::int16_t id = 0;
    NodeDesc core{.id = id++, .name = "Core"};
    core.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}}), spin(1, {0, 0, 1})};
    keyframer.add(make3ds::node(core));
    for (int i = 0; i < kCubes; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kCubes;
        // Turning about its own centre: the pivot is the centre, and so is the position.
        const make3ds::Xyz centre{60 * std::cos(a), 60 * std::sin(a), 0};
        NodeDesc cube{.id = id++, .name = "Cube" + std::to_string(i), .pivot = centre};
        // Odd and even cubes turn in opposite directions, and as kCubes is even this holds all
        // round the ring. The axis leans outwards by 45 degrees.
        cube.tracks = {make3ds::track(0xB020, {Key{.values = {centre[0], centre[1], centre[2]}}}),
                       spin(i % 2 ? 2.0f : -2.0f, {std::cos(a), std::sin(a), 1})};
        keyframer.add(make3ds::node(cube));
    }
    NodeDesc camera{.tag = 0xB003, .id = id++, .name = "Camera01"};
    camera.tracks = {orbit()};
    keyframer.add(make3ds::node(camera));
    // The same name as the camera's node; the tag tells the two apart. Its one key at the origin
    // keeps the camera aimed at the core all the way round.
    NodeDesc target{.tag = 0xB004, .id = id++, .name = "Camera01"};
    target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
    keyframer.add(make3ds::node(target));
    return make3ds::writeFile(path, make3ds::mainChunk({editor, keyframer}).bytes());
}
