#pragma once
// A glTF scene made ready for drawing: the content the reader made, every node's pose and world
// matrix of the current time, the morph weights and joint matrices, the device materials, and one
// draw batch per primitive under each node that shows it. Everything a frame works on is sized in
// build(), so setTime and render allocate nothing. A Scene holds one and hands it its calls when
// its file is a glTF one.
//
//   GltfScene gltf;
//   ... gltf.content filled by loadGltf (or by hand) ...
//   gltf.build(&textures);
//   if (!gltf.findCamera("Camera")) ...;   // no message: the Scene shows it
//   gltf.prepare(device);
//   every frame: gltf.setTime(seconds); gltf.render(device, ambientArgb);
//
// Time: the layer's seconds are the animation's seconds (a scene layer's fps does not apply);
// every animation starts with the layer and all loop together at content.duration. A scene whose
// duration is 0 shows its rest pose.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gltf/gltf_content.h"
#include "platform/gfx/device.h"

class ResourceCache;
class Texture;

// A texture bound on a stage with its sampler's states.
struct GltfStageTexture {
    const Texture* texture = nullptr;  // owned by the resource cache; null: none
    std::uint32_t addressU = gfx::toValue(gfx::TextureAddress::Wrap);
    std::uint32_t addressV = gfx::toValue(gfx::TextureAddress::Wrap);
    std::uint32_t magFilter = gfx::toValue(gfx::TextureFilter::Linear);
    std::uint32_t minFilter = gfx::toValue(gfx::TextureFilter::Linear);
    std::uint32_t mipFilter = gfx::toValue(gfx::TextureFilter::Linear);
};

// The device states of one glTF material, worked out once (gltf_materials.cpp says how).
struct GltfRenderMaterial {
    gfx::Material deviceMaterial;
    GltfStageTexture base;      // stage 0, modulating the lit colour
    GltfStageTexture emissive;  // stage 1, added (no texture: the stage is off)
    GltfAlphaMode alphaMode = GltfAlphaMode::Opaque;
    std::uint32_t alphaRef = 128;  // MASK: the cutoff in 0..255
    bool doubleSided = false;
};

// The device material and sampler states of a glTF material.
GltfRenderMaterial renderMaterialOf(const GltfMaterial& material, const GltfContent& content);

// One primitive drawn under one node.
struct GltfBatch {
    std::int32_t node = 0;
    const GltfPrimitive* primitive = nullptr;
    std::uint32_t material = 0;        // into GltfScene::materials
    std::uint32_t baseVertex = 0;      // its vertices in the vertex buffer
    std::uint32_t backBaseVertex = 0;  // the copies with reversed normals (double-sided only)
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;  // in the index buffer
    std::uint32_t triangleCount = 0;
    bool deformed = false;           // skinned or morphed: its vertices are written every frame
    std::int32_t skinInstance = -1;  // into GltfScene::skinInstances when skinned
};

// A node that skins its mesh, with its joints' matrices of this frame.
struct GltfSkinInstance {
    std::int32_t node = 0;
    std::int32_t skin = 0;
    std::uint32_t firstJoint = 0;  // into GltfScene::jointMatrices
};

// A node's transform of this frame before it becomes a matrix.
struct GltfPose {
    Vector3 translation{};
    Quaternion rotation{};
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

class GltfScene {
  public:
    GltfScene() = default;
    GltfScene(const GltfScene&) = delete;
    GltfScene& operator=(const GltfScene&) = delete;

    // Works out the evaluation order, the materials, the batches and the buffers' layout for
    // `content`, and sizes everything setTime and render use. `textures` binds the materials'
    // textures when drawing (null: none bound).
    void build(ResourceCache* textures);
    // Selects the camera node of that node or camera name (GltfContent::findCameraNode); false
    // when there is none, the previous one kept.
    bool findCamera(std::string_view name);
    // The vertex buffer (dynamic when any batch deforms) and the 32-bit index buffer of all
    // batches, filled with the rest data.
    void prepare(gfx::Device& device);
    // Evaluates every animation at `seconds` (looped at content.duration), then every node's
    // world matrix, then the skinned and morphed vertices into the vertex buffer when prepared.
    void setTime(float seconds);
    // Per-pixel lighting on, lights, camera, the opaque and masked batches, then the blended
    // ones; the states it changed put back to the device's defaults. `ambientArgb` is the
    // global ambient light (packed ARGB). Allocates nothing.
    void render(gfx::Device& device, std::uint32_t ambientArgb);

    GltfContent content;
    std::vector<std::int32_t> order;         // every node, parents before children
    std::vector<std::uint8_t> inScene;       // per node: 1 when under one of content.roots
    std::vector<GltfPose> poses;             // per node
    std::vector<gfx::Matrix> world;          // per node, row vectors: local × parent's world
    std::vector<std::uint32_t> firstWeight;  // per node, into weights
    std::vector<std::uint32_t> weightCount;  // per node: its mesh's morph target count
    std::vector<float> weights;
    std::vector<gfx::Matrix> jointMatrices;
    std::vector<GltfSkinInstance> skinInstances;
    std::vector<GltfRenderMaterial> materials;  // content.materials', then glTF's default one
    std::vector<GltfBatch> batches;             // opaque, then masked, then blended
    std::vector<std::int32_t> lightNodes;       // up to gfx::kMaxLights, in node order
    std::int32_t cameraNode = -1;
    std::uint32_t vertexCount = 0;
    std::uint32_t deformedVertexCount = 0;  // vertices [0, this) are rewritten every frame
    std::uint32_t indexCount = 0;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::unique_ptr<gfx::IndexBuffer> indexBuffer;

  private:
    std::vector<float> sampleValues;  // one sampler's output, as long as the longest
    ResourceCache* textures = nullptr;

    void buildOrder();
    void buildMorphWeights();
    void buildMaterials();
    void buildBatches();
    void restPose();
    void applyAnimations(float time);
    void updateWorldMatrices();
    void updateJointMatrices();
    void deformVertices();
    void setLights(gfx::Device& device);
    void setCamera(gfx::Device& device);
    void drawBatch(gfx::Device& device, const GltfBatch& batch);
};
