#pragma once
// The records of a loaded 3DS scene: the keyframer node every object starts with, and meshes,
// cameras, lights and materials as the import fills them. Positions are in the engine's y-up axes,
// already scaled (see scene_loader.h).
//
// A node's `kind` tells which record it is; cast with the helpers below, never blindly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io3ds/scene_math.h"

enum class NodeKind : std::int32_t {
    kindMesh = 0,
    kindCamera = 1,
    kindLight = 2,
    kindSpotTarget = 3,
    kindCameraTarget = 4,
    kindDummy = 5,
    kindInstance = 6,  // a further object node of a mesh placed more than once
};

// Red, green, blue, alpha as floats, nominally 0 to 1.
struct Color4 {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

struct SceneNode {
    explicit SceneNode(NodeKind nodeKind = NodeKind::kindDummy, std::string nodeName = {})
        : kind(nodeKind), name(std::move(nodeName)) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    NodeKind kind;
    std::string name;
    std::int16_t parentId = -1;  // keyframer id of the parent; -1 = root
    std::int16_t nodeId = -1;
    Vector3 position{};                   // world position, written by evaluation
    Matrix transform = identityMatrix();  // world matrix, row-major, row vectors
    SceneNode* parent = nullptr;
    Vector3 pivot{};
    VectorTrack positionTrack;
    RotationTrack rotationTrack;
    VectorTrack scaleTrack;
    std::vector<SceneNode*> children;  // not owned
};

// 32 bytes, the device vertex layout: position, normal, one texture coordinate.
struct Vertex {
    Vector3 position{};
    Vector3 normal{};
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(Vertex) == 32);

// Three indices into the mesh's vertices, in drawing order.
struct Face {
    std::uint16_t index[3] = {0, 0, 0};
};
static_assert(sizeof(Face) == 6);

struct MaterialGroup {
    std::int32_t materialIndex = -1;  // position in the materials; their count when none matched
    std::vector<Face> faces;          // copies of the mesh's faces
};

struct MeshInstance;

struct Mesh : SceneNode {
    explicit Mesh(std::string meshName) : SceneNode(NodeKind::kindMesh, std::move(meshName)) {}

    std::vector<Face> faces;
    std::vector<Vertex> vertices;
    std::vector<std::unique_ptr<MaterialGroup>> groups;
    // The further nodes that draw this mesh again, each under its own transform (not owned).
    std::vector<const MeshInstance*> copies;
};

// An object node that places a mesh once more: its own tracks, pivot and parent. The mesh's
// vertices are stored relative to the mesh's own pivot, so a copy is drawn moved by the
// difference of the two pivots.
struct MeshInstance : SceneNode {
    MeshInstance(std::string instanceName, const Mesh& original)
        : SceneNode(NodeKind::kindInstance, std::move(instanceName)), mesh(&original) {}

    const Mesh* mesh;
};

struct Camera : SceneNode {
    explicit Camera(std::string cameraName)
        : SceneNode(NodeKind::kindCamera, std::move(cameraName)) {}

    Vector3 target{};                 // target point from the file
    SceneNode* targetNode = nullptr;  // the camera target node of the same name
    float fov = 45.0f;                // degrees
    float bank = 0.0f;
    float lens = 0.0f;
    float roll = 0.0f;  // degrees
    ScalarTrack fovTrack;
    ScalarTrack rollTrack;  // negated when read
};

struct Light : SceneNode {
    explicit Light(std::string lightName) : SceneNode(NodeKind::kindLight, std::move(lightName)) {}

    Color4 color;  // alpha unused
    float innerRange = 0.0f;
    float outerRange = 0.0f;
    float attenuation = 0.0f;
    float range = 0.0f;  // the scaled inner range
    float multiplier = 0.0f;
    float falloff = 0.0f;  // degrees, as in the file
    float hotspot = 0.0f;  // degrees, as in the file
    bool spot = false;
    Vector3 spotPosition{};
    SceneNode* spotTargetNode = nullptr;
};

struct Material {
    std::uint32_t mapFlags = 0;  // bit 0 texture map, bit 1 opacity map, bit 2 reflection map
    std::string name;
    Color4 ambient;
    Color4 diffuse;
    Color4 specular;
    float shininessStrength = 0.0f;  // fractions
    float shininess = 0.0f;
    float transparency = 0.0f;
    bool additive = false;
    bool twoSided = false;
    std::string textureMap;
    std::string opacityMap;
    std::string reflectionMap;
};

inline Mesh* asMesh(SceneNode* node) {
    return node && node->kind == NodeKind::kindMesh ? static_cast<Mesh*>(node) : nullptr;
}
inline Camera* asCamera(SceneNode* node) {
    return node && node->kind == NodeKind::kindCamera ? static_cast<Camera*>(node) : nullptr;
}
inline Light* asLight(SceneNode* node) {
    return node && node->kind == NodeKind::kindLight ? static_cast<Light*>(node) : nullptr;
}
