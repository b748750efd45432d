#pragma once
// One 3DS or glTF scene made ready for drawing. A 3DS one: the file's content, one render
// material per material with the batches drawn with it, the device buffers shared by all meshes,
// and the camera it is seen through. A glTF one (a name ending in .gltf or .glb, any letter case)
// is held and drawn by its GltfScene, `gltf`. The Demo owns scenes and finds them by name.
//
//   Scene scene;
//   scene.setFolder("tavara//");
//   if (!scene.load("scene.3ds", textures) || !scene.findCamera("Camera01")) ...;  // shown
//   scene.prepare(device);
//   every frame: scene.setFps(30); scene.setAmbient(rgb); scene.findCamera(name);
//                scene.setTime(t); scene.render(device);

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io3ds/scene_content.h"
#include "platform/gfx/device.h"
#include "resources/resource.h"
#include "scene/gltf_scene.h"

class ResourceCache;
class Texture;

// A run of faces drawn with one material: one material group of one mesh.
struct DrawBatch {
    const MaterialGroup* group = nullptr;
    const Mesh* mesh = nullptr;    // its transform is the world matrix
    std::uint32_t baseVertex = 0;  // the mesh's first vertex in the vertex buffers
    std::uint32_t firstFace = 0;   // the group's first face in the index buffer
    std::uint32_t faceCount = 0;
    std::uint32_t vertexCount = 0;  // of the mesh
};

// The device states of one material, worked out once at load time.
struct RenderMaterial {
    std::uint32_t srcBlend = gfx::toValue(gfx::Blend::SrcAlpha);
    std::uint32_t destBlend = gfx::toValue(gfx::Blend::InvSrcAlpha);
    std::uint32_t alphaBlend = 0;
    std::uint32_t depthWrite = 1;
    std::uint32_t colorOp = gfx::toValue(gfx::TextureOp::Modulate);
    bool twoSided = false;
    gfx::Material deviceMaterial;
    const Texture* texture = nullptr;  // owned by the resource cache
    const Texture* reflectionTexture = nullptr;
    std::vector<DrawBatch> batches;
};

enum class SceneFormat { Studio3ds, Gltf };

// True when the file name ends in ".gltf" or ".glb", in any letter case.
bool isGltfName(std::string_view fileName);

class Scene : public Resource {
  public:
    Scene() = default;
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The prefix put before file names, as it is ("tavara//").
    void setFolder(std::string_view text) { folder = text; }
    // Reads folder + fileName (3DS, or glTF by the name: isGltfName), its textures into `cache`,
    // and builds the render materials and batches. False when the file or one of its textures
    // cannot be loaded (the error has been shown). The scene binds its textures through that
    // cache when it draws.
    bool load(std::string_view fileName, ResourceCache& cache);
    // Makes the scene a glTF one playing the content already in gltf.content (load calls it
    // after reading the file; tests fill the content by hand).
    void useGltf(ResourceCache* cache);
    // Selects the camera named exactly so (glTF: a node holding a camera, by the node's or the
    // camera's name); otherwise shows "Could not found the camera named: %s" and keeps the
    // previous one.
    bool findCamera(std::string_view cameraName);
    // The vertex buffer, the back-face vertex buffer and the index buffer of all meshes.
    void prepare(gfx::Device& device);
    // 3DS scenes only: a glTF scene's animation runs in seconds.
    void setFps(float framesPerSecond) { fps = framesPerSecond; }
    // A uniform ambient light for the following renders: red, green, blue in 0..255 (clamped);
    // none: no ambient light (a 3DS scene then draws exactly as without this call).
    void setAmbient(const std::optional<std::array<int, 3>>& rgb);
    // 3DS: evaluates every node at seconds * fps, wrapped at the scene's end frame. glTF: see
    // GltfScene::setTime.
    void setTime(float seconds);
    // Lights, camera, then every material's batches. Allocates nothing.
    void render(gfx::Device& device);
    // True when the scene draws with the texture (a 3DS material's map or reflection, a glTF
    // image).
    bool usesTexture(const Texture* texture) const;
    // The files the scene read besides its own (a glTF's buffers and images), as opened.
    const std::vector<std::string>& filesBeside() const { return gltf.content.files; }

    std::vector<std::unique_ptr<RenderMaterial>> renderMaterials;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::unique_ptr<gfx::VertexBuffer> backVertexBuffer;
    std::unique_ptr<gfx::IndexBuffer> indexBuffer;
    Camera* activeCamera = nullptr;
    SceneContent content;
    float fps = 30.0f;
    std::string folder;
    ResourceCache* textures = nullptr;  // where its textures are; set by load
    SceneFormat format = SceneFormat::Studio3ds;
    GltfScene gltf;                            // a glTF scene's content and drawing
    std::optional<std::uint32_t> ambientArgb;  // packed; none: no ambient light

  private:
    // A 3DS node in the order setTime evaluates them (parents before children), with its own
    // matrix when none of its tracks has two keys: that matrix is the same at every time.
    struct NodeEvaluation {
        SceneNode* node = nullptr;
        bool held = false;
        Matrix local;  // when held
    };
    std::vector<NodeEvaluation> evaluationOrder;  // built at load

    bool loadGltfFile(const std::string& path, std::string_view fileName, ResourceCache& cache);

    void buildRenderMaterials();
    void buildBatches();
    void setLights(gfx::Device& device);
    void setCamera(gfx::Device& device);
    // The batch under its mesh's transform and under each copy's.
    void drawBatch(gfx::Device& device, const DrawBatch& batch, bool twoSided);
    void drawFaces(gfx::Device& device, const DrawBatch& batch, const Matrix& world, bool twoSided);
    // The evaluation order of the content's tree and the matrices of the nodes that hold still.
    void prepareEvaluation();
    void updateNode(NodeEvaluation& entry, float frame);
    void drawReflection(gfx::Device& device, const RenderMaterial& material,
                        const DrawBatch& batch);
};
