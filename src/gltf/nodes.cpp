// Nodes (transforms, what they hold, the hierarchy) and the scene's roots.

#include <cmath>

#include "gltf/gltf_reader.h"

namespace {

// Fills one node from its JSON object and returns false once reader.error is set. Mesh, camera and
// light numbers are checked against the lists already in reader.content, so those must be loaded
// before any node. Parents are not set here; linkParents derives them from the children lists.
bool readNode(GltfReader& reader, const JsonValue& object, GltfNode& node, size_t nodeCount,
              size_t skinCount) {
    // These start as the identity transform because they are copied into the node below whether or
    // not the file gives the fields.
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float matrix[16];
    if (!reader.stringField(object, "name", node.name) ||
        !reader.floatsField(object, "translation", translation, 3) ||
        !reader.floatsField(object, "rotation", rotation, 4) ||
        !reader.floatsField(object, "scale", scale, 3) ||
        !reader.indexField(object, "mesh", reader.content.meshes.size(), "mesh", node.mesh) ||
        !reader.indexField(object, "skin", skinCount, "skin", node.skin) ||
        !reader.indexField(object, "camera", reader.content.cameras.size(), "camera",
                           node.camera)) {
        return false;
    }
    node.translation = toEngine(translation[0], translation[1], translation[2]);
    // Negating x and y gives the same turn seen with the z axis mirrored: a quarter turn about z
    // stays as it is, while one about x, (0.707, 0, 0, 0.707), becomes (-0.707, 0, 0, 0.707).
    // Scale needs no change, since mirroring an axis leaves per-axis factors alone.
    node.rotation = Quaternion{-rotation[0], -rotation[1], rotation[2], rotation[3]};
    node.scale = Vector3{scale[0], scale[1], scale[2]};
    if (reader.doc.member(object, "matrix")) {
        // The array has no initial values, so it may be converted only after this read has
        // succeeded.
        if (!reader.floatsField(object, "matrix", matrix, 16)) {
            return false;
        }
        node.hasMatrix = true;
        node.matrix = matrixToEngine(matrix);
    }
    const JsonValue* children = reader.arrayField(object, "children");
    // A null list can mean no children or a failed read; only the error string tells them apart.
    if (!reader.error.empty()) {
        return false;
    }
    if (children) {
        node.children.resize(children->count);
        for (std::uint32_t c = 0; c < children->count; ++c) {
            const JsonValue& child = reader.doc.item(*children, c);
            // Writing the test as !(x >= 0.0) also turns away NaN. The range is checked before the
            // cast, because casting a double that does not fit is undefined. The bound is the full
            // node count, so a child may come later in the list than its parent.
            if (child.type != JsonType::Number || !(child.number >= 0.0) ||
                child.number >= static_cast<double>(nodeCount) ||
                child.number != std::floor(child.number)) {
                return reader.fail("children names a node that does not exist");
            }
            node.children[c] = static_cast<std::int32_t>(child.number);
        }
    }
    if (const JsonValue* weights = reader.doc.member(object, "weights")) {
        if (weights->type != JsonType::Array) {
            return reader.fail("weights is not an array");
        }
        node.weights.resize(weights->count);
        if (!reader.floatsField(object, "weights", node.weights.data(), weights->count)) {
            return false;
        }
        // Weights are meaningless without a mesh, and its own weights list supplies the expected
        // count: a mesh with 3 accepts exactly 3 here.
        const std::int32_t mesh = node.mesh;
        if (mesh < 0 ||
            reader.content.meshes[static_cast<size_t>(mesh)].weights.size() != weights->count) {
            return reader.fail("weights does not give one number per morph target of its mesh");
        }
    }
    if (const JsonValue* extensions = reader.objectField(object, "extensions")) {
        if (const JsonValue* light = reader.objectField(*extensions, "KHR_lights_punctual")) {
            if (!reader.requiredIndex(*light, "light", reader.content.lights.size(), "light",
                                      node.light)) {
                return false;
            }
        }
    }
    // The nested objectField calls return null on failure too, which merely skips the blocks
    // above, so the error has to be looked at once more.
    return reader.error.empty();
}

// Every node has at most one parent, and no node is its own ancestor.
bool linkParents(GltfReader& reader) {
    // The first pass turns children lists into parent numbers. A parent already set means a second
    // claim on the child, even when one list names it twice, as in [3, 3].
    auto& nodes = reader.content.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const std::int32_t child : nodes[i].children) {
            GltfNode& node = nodes[static_cast<size_t>(child)];
            if (node.parent >= 0 || static_cast<size_t>(child) == i) {
                // The context moves to the child, so that the message names the node at fault and
                // not its parent.
                reader.setContext("node", static_cast<size_t>(child));
                return reader.fail(static_cast<size_t>(child) == i
                                       ? "it is its own child"
                                       : "it is the child of two nodes");
            }
            node.parent = static_cast<std::int32_t>(i);
        }
    }
    // With one parent each, a cycle is a loop of nodes none of which leads to a root: walking
    // up from any node reaches a root within nodes.size() steps or never does.
    std::vector<std::uint8_t> state(nodes.size(), 0);  // 0 unknown, 1 on the walk, 2 reaches a root
    std::vector<std::int32_t> walk;
    for (size_t i = 0; i < nodes.size(); ++i) {
        std::int32_t at = static_cast<std::int32_t>(i);
        walk.clear();
        // The climb ends past a root, at a node known to reach one, or at a node marked 1. Earlier
        // walks were all raised to 2, so a 1 belongs to this walk and closes a loop: if 0 and 1
        // are each other's parent, starting at 0 marks both and returns to 0. Each node is marked
        // once, which keeps the whole pass linear.
        while (at >= 0 && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            walk.push_back(at);
            at = nodes[static_cast<size_t>(at)].parent;
        }
        if (at >= 0 && state[static_cast<size_t>(at)] == 1) {
            reader.setContext("node", static_cast<size_t>(at));
            return reader.fail("it is its own ancestor");
        }
        for (const std::int32_t n : walk) {
            state[static_cast<size_t>(n)] = 2;
        }
    }
    return true;
}

}  // namespace

// Reads every node before linking any, since linkParents needs all the children lists. The vector
// gets its full size first, so each node is filled in place.
bool readNodes(GltfReader& reader) {
    const JsonValue* list = reader.topList("nodes");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    reader.content.nodes.resize(count);
    // Skins are read after the nodes, whose joints they name; their list is checked then.
    const JsonValue* skins = reader.doc.member(reader.doc.root(), "skins");
    const size_t skinCount = skins && skins->type == JsonType::Array ? skins->count : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("node", i);
        const JsonValue& object = reader.doc.item(*list, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readNode(reader, object, reader.content.nodes[i], count, skinCount)) {
            return false;
        }
    }
    return linkParents(reader);
}

// Collects the root nodes to show. It relies on the parent numbers that readNodes sets, so it must
// run after it.
bool readScenes(GltfReader& reader) {
    const JsonValue* scenes = reader.topList("scenes");
    if (!reader.error.empty()) {
        return false;
    }
    const size_t sceneCount = scenes ? scenes->count : 0;
    // Without a "scene" field the first scene is the one shown; -1 stands for a file that has no
    // scenes.
    std::int32_t scene = sceneCount > 0 ? 0 : -1;
    if (!reader.indexField(reader.doc.root(), "scene", sceneCount, "scene", scene)) {
        return false;
    }
    auto& roots = reader.content.roots;
    const auto& nodes = reader.content.nodes;
    if (scene < 0) {
        // A file without scenes is a library of nodes: every parentless node is shown.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].parent < 0) {
                roots.push_back(static_cast<std::int32_t>(i));
            }
        }
        return true;
    }
    for (size_t s = 0; s < sceneCount; ++s) {
        reader.setContext("scene", s);
        const JsonValue& object = reader.doc.item(*scenes, static_cast<std::uint32_t>(s));
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        const JsonValue* list = reader.arrayField(object, "nodes");
        if (!reader.error.empty()) {
            return false;
        }
        // A scene without a "nodes" list is valid and simply adds no roots.
        for (std::uint32_t i = 0; list && i < list->count; ++i) {
            const JsonValue& item = reader.doc.item(*list, i);
            if (item.type != JsonType::Number || !(item.number >= 0.0) ||
                item.number >= static_cast<double>(nodes.size()) ||
                item.number != std::floor(item.number)) {
                return reader.fail("nodes names a node that does not exist");
            }
            const auto node = static_cast<std::int32_t>(item.number);
            if (nodes[static_cast<size_t>(node)].parent >= 0) {
                return reader.fail("its root node " + std::to_string(node) + " has a parent");
            }
            // Scenes that are not shown still have their nodes checked, so a bad entry in one of
            // them fails the load as well.
            if (static_cast<std::int32_t>(s) == scene) {
                roots.push_back(node);
            }
        }
    }
    return true;
}
