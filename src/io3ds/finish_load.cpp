// The pass after the walk: textures, pivots and normals, light ranges, camera and spot targets,
// and the node hierarchy from the keyframer's ids.

#include <unordered_map>
#include <unordered_set>

#include "scene/scene_content.h"

void computeNormals(Mesh& mesh) {
    for (Vertex& vertex : mesh.vertices) {
        vertex.normal = Vector3{};
    }
    const size_t count = mesh.vertices.size();
    for (const Face& face : mesh.faces) {
        if (face.index[0] >= count || face.index[1] >= count || face.index[2] >= count) {
            continue;  // a face naming a vertex that does not exist is never drawn
        }
        Vertex& v0 = mesh.vertices[face.index[0]];
        Vertex& v1 = mesh.vertices[face.index[1]];
        Vertex& v2 = mesh.vertices[face.index[2]];
        const Vector3 n =
            normalized(crossProduct(v1.position - v0.position, v2.position - v0.position));
        v0.normal = v0.normal + n;
        v1.normal = v1.normal + n;
        v2.normal = v2.normal + n;
    }
    for (Vertex& vertex : mesh.vertices) {
        vertex.normal = normalized(vertex.normal);
    }
}

bool SceneContent::finishLoad() {
    if (!loadTextures()) {
        return false;
    }
    for (const auto& mesh : meshes) {
        for (Vertex& vertex : mesh->vertices) {
            vertex.position = vertex.position - mesh->pivot;
        }
        computeNormals(*mesh);
    }
    for (const auto& light : lights) {
        light->innerRange *= scale;
        light->outerRange *= scale;
        light->range = light->innerRange;
    }
    // The last target of the same name wins.
    for (const auto& camera : cameras) {
        for (const auto& target : cameraTargets) {
            if (target->name == camera->name) {
                camera->targetNode = target.get();
            }
        }
    }
    for (const auto& light : lights) {
        if (!light->spot) {
            continue;
        }
        for (const auto& target : spotTargets) {
            if (target->name == light->name) {
                light->spotTargetNode = target.get();
            }
        }
    }
    linkHierarchy();
    nodesByName.clear();
    return true;
}

// Every node whose parent id is -1 becomes a root; below it, depth first and in list order, the
// nodes whose parent id equals a node's id become its children. Written without recursion, since
// the depth comes from the file. A node is attached to one parent only, the first that claims it
// (several nodes may share an id): otherwise stacked shared ids would make the tree grow
// exponentially when it is walked.
void SceneContent::linkHierarchy() {
    const std::vector<SceneNode*> all = nodes;
    std::unordered_map<std::int16_t, std::vector<SceneNode*>> byParent;
    std::unordered_set<const SceneNode*> attached;
    std::vector<SceneNode*> roots;
    for (SceneNode* node : all) {
        if (node->parentId == -1) {
            roots.push_back(node);
            attached.insert(node);
        } else {
            byParent[node->parentId].push_back(node);
        }
    }
    auto childrenOf = [&](const SceneNode* node) -> const std::vector<SceneNode*>* {
        if (node->nodeId == -1) {
            return nullptr;
        }
        const auto found = byParent.find(node->nodeId);
        return found == byParent.end() ? nullptr : &found->second;
    };
    struct Frame {
        SceneNode* node;
        const std::vector<SceneNode*>* candidates;
        size_t next;
    };
    std::vector<Frame> stack;
    for (SceneNode* root : roots) {
        stack.push_back({root, childrenOf(root), 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (!frame.candidates || frame.next >= frame.candidates->size()) {
                stack.pop_back();
                continue;
            }
            SceneNode* child = (*frame.candidates)[frame.next++];
            // The node itself and its ancestors are attached already: no cycles.
            if (!attached.insert(child).second) {
                continue;
            }
            SceneNode* parentNode = frame.node;
            child->parent = parentNode;
            parentNode->children.push_back(child);
            stack.push_back({child, childrenOf(child), 0});
        }
    }
    nodes = std::move(roots);
}
