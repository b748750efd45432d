#pragma once
// The chunks of a 3DS scene, built from plain values in the file's own axes (z up, unscaled).
// Enough to write test fixtures and small scenes:
//
//   using namespace make3ds;
//   Chunk editor(kEditor);
//   editor.add(material({.name = "Red", .diffuse = {1, 0, 0}}));
//   editor.add(meshObject({.name = "Box", .vertices = {...}, .faces = {...}, ...}));
//   writeFile(path, mainChunk({editor, keyframer(...)}).bytes());

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io3ds/chunk_ids.h"
#include "make3ds/chunk_writer.h"

namespace make3ds {

// The chunk ids, shared with the import.
using chunk_id::kEditor;
using chunk_id::kKeyframer;
using chunk_id::kMain;

using Rgb = std::array<float, 3>;
using Xyz = std::array<float, 3>;

Chunk mainChunk(const std::vector<Chunk>& children);
Chunk colorFloat(Rgb rgb);                                         // 0x0010
Chunk colorBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b);  // 0x0011
Chunk percentInt(std::int16_t percent);                            // 0x0030
Chunk percentFloat(float percent);                                 // 0x0031

struct MaterialDesc {
    std::string name{};
    std::optional<Rgb> ambient{}, diffuse{}, specular{};  // as float colour chunks
    std::optional<std::int16_t> shininess{}, shininessStrength{},
        transparency{};  // integer percent
    bool twoSided = false;
    bool additive = false;
    std::optional<std::string> textureMap{}, opacityMap{},
        reflectionMap{};  // "" = chunk without name
};
Chunk material(const MaterialDesc& desc);  // 0xAFFF

struct MeshDesc {
    std::string name{};
    std::vector<Xyz> vertices{};
    std::vector<std::array<std::uint16_t, 3>> faces{};  // as in the file
    std::vector<std::pair<std::string, std::vector<std::uint16_t>>> groups{};
    std::vector<std::array<float, 2>> uv{};
    std::optional<std::array<float, 12>> matrix{};  // X axis, Y axis, Z axis, origin
};
Chunk meshObject(const MeshDesc& desc);  // 0x4000 holding 0x4100
// A cube from -half to +half on every axis around `center`: 24 vertices, each side mapped with
// the whole texture, faces counter-clockwise seen from outside, all in one material group.
MeshDesc box(const std::string& name, float half, const std::string& materialName,
             Xyz center = {0, 0, 0});

struct LightDesc {
    std::string name{};
    Xyz position{};
    std::optional<Rgb> color{};
    std::optional<float> innerRange{}, outerRange{}, multiplier{};
    std::optional<Xyz> spotTarget{};  // with hotspot and falloff below
    float hotspot = 0, falloff = 0;
};
Chunk lightObject(const LightDesc& desc);  // 0x4000 holding 0x4600

struct CameraDesc {
    std::string name{};
    Xyz position{};
    Xyz target{};
    float bank = 0, lens = 35;
};
Chunk cameraObject(const CameraDesc& desc);  // 0x4000 holding 0x4700

Chunk segment(std::int32_t start, std::int32_t end);  // 0xB008

struct Key {
    std::uint32_t frame = 0;
    std::vector<float> values{};  // 3 for position and scale, 4 for rotation, 1 for fov and roll
    std::uint16_t splineFlags = 0;
    std::vector<float> spline{};  // one float per set bit of splineFlags
};
// chunk_id::kPositionTrack .. kRollTrack; `count` overrides the number of keys written in the
// header.
Chunk track(std::uint16_t id, const std::vector<Key>& keys, std::uint16_t flags = 0,
            std::optional<std::uint32_t> count = std::nullopt);

struct NodeDesc {
    std::uint16_t tag = chunk_id::kObjectNode;  // or another node kind of chunk_id
    std::optional<std::int16_t> id{};
    std::string name{};
    std::int16_t parent = -1;
    std::optional<std::string> instance{};
    std::optional<Xyz> pivot{};
    std::vector<Chunk> tracks{};
};
Chunk node(const NodeDesc& desc);

}  // namespace make3ds
