#pragma once
// What a 3DS file holds once imported: meshes, materials, lights, cameras and the keyframer
// hierarchy. Plain data: the import fills it (io3ds/load_3ds.h), the Scene above this folder
// evaluates and draws it.
//
//   SceneContent content;
//   if (!load3ds(content, "tavara//scene.3ds", 0.1f, textures)) ...;   // the error was shown
//   for (SceneNode* root : content.nodes) ...
//
// Each object is owned by exactly one of the owning lists; `nodes` and every node's children only
// refer to them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io3ds/scene_nodes.h"

class SceneContent {
  public:
    SceneContent() = default;
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    // The first node named exactly so, among the roots and (depth first) their children.
    SceneNode* findNode(std::string_view name) const;
    // How many nodes the content owns, in or outside the hierarchy.
    size_t nodeCount() const {
        return meshes.size() + lights.size() + cameras.size() + spotTargets.size() +
               cameraTargets.size() + dummies.size() + instances.size();
    }

    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<SceneNode*> nodes;  // the roots of the hierarchy, in file order
    std::vector<std::unique_ptr<Light>> lights;
    std::vector<std::unique_ptr<SceneNode>> spotTargets;
    std::vector<std::unique_ptr<Camera>> cameras;
    std::vector<std::unique_ptr<SceneNode>> cameraTargets;
    std::vector<std::unique_ptr<SceneNode>> dummies;
    std::vector<std::unique_ptr<MeshInstance>> instances;  // further object nodes of a mesh
    float startFrame = 0.0f;
    float endFrame = 0.0f;  // the animation period in frames
    // Tools set this to load a scene whose images are absent: each missing image is then listed
    // in missingTextures and a 1 x 1 white texture stands in for it.
    bool ignoreMissingTextures = false;
    std::vector<std::string> missingTextures;
};
