#pragma once
// One 3DS scene made ready for drawing: the file's content, one render material per material
// with the batches drawn with it, the device buffers shared by all meshes, and the camera it is
// seen through. The Demo owns scenes and finds them by name.
//
//   Scene scene;
//   scene.setFolder("tavara//");
//   if (!scene.load("scene.3ds", textures) || !scene.findCamera("Camera01")) ...;  // shown
//   scene.prepare(device);
//   every frame: scene.setFps(30); scene.findCamera(name); scene.setTime(t); scene.render(device);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/device.h"
#include "resources/resource.h"
#include "io3ds/scene_content.h"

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

class Scene : public Resource {
  public:
    Scene() = default;
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The prefix put before file names, as it is ("tavara//").
    void setFolder(std::string_view text) { folder = text; }
    // Reads folder + fileName, its textures into `cache`, and builds the render materials and
    // batches. False when the file or one of its textures cannot be loaded (the error has been
    // shown). The scene binds its textures through that cache when it draws.
    bool load(std::string_view fileName, ResourceCache& cache);
    // Selects the camera named exactly so; otherwise shows "Could not found the camera named: %s"
    // and keeps the previous one.
    bool findCamera(std::string_view cameraName);
    // The vertex buffer, the back-face vertex buffer and the index buffer of all meshes.
    void prepare(gfx::Device& device);
    void setFps(float framesPerSecond) { fps = framesPerSecond; }
    // Evaluates every node at seconds * fps, wrapped at the scene's end frame.
    void setTime(float seconds);
    // Lights, camera, then every material's batches. Allocates nothing.
    void render(gfx::Device& device);

    std::vector<std::unique_ptr<RenderMaterial>> renderMaterials;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::unique_ptr<gfx::VertexBuffer> backVertexBuffer;
    std::unique_ptr<gfx::IndexBuffer> indexBuffer;
    Camera* activeCamera = nullptr;
    SceneContent content;
    float fps = 30.0f;
    std::string folder;
    ResourceCache* textures = nullptr;  // where its textures are; set by load

  private:
    std::vector<SceneNode*> evaluationStack;  // reserved at load for the whole tree

    void buildRenderMaterials();
    void buildBatches();
    void setLights(gfx::Device& device);
    void setCamera(gfx::Device& device);
    // The batch under its mesh's transform and under each copy's.
    void drawBatch(gfx::Device& device, const DrawBatch& batch, bool twoSided);
    void drawFaces(gfx::Device& device, const DrawBatch& batch, const Matrix& world, bool twoSided);
    void updateNode(SceneNode& node, float frame);
    void drawReflection(gfx::Device& device, const RenderMaterial& material,
                        const DrawBatch& batch);
};
