#include "io3ds/hierarchy.h"

#include <algorithm>

// Every node whose parent id is -1 becomes a root; below it, depth first and in list order, the
// nodes whose parent id equals a node's id become its children. Written without recursion, since
// the depth comes from the file. Attaching a node to the first parent only keeps the tree linear:
// stacked shared ids would otherwise make it grow exponentially when it is walked. The nodes come
// fresh from the file, so a node other than a root is attached exactly when it has a parent.
std::vector<SceneNode*> linkHierarchy(const std::vector<SceneNode*>& nodes) {
    std::vector<SceneNode*> roots;
    std::vector<SceneNode*> byParent;  // the other nodes, by parent id, in list order within one
    for (SceneNode* node : nodes) {
        (node->parentId == -1 ? roots : byParent).push_back(node);
    }
    std::stable_sort(byParent.begin(), byParent.end(), [](const SceneNode* a, const SceneNode* b) {
        return a->parentId < b->parentId;
    });
    struct Frame {
        SceneNode* node;
        std::vector<SceneNode*>::const_iterator next, end;  // the candidates for its children
    };
    auto frameOf = [&](SceneNode* node) {
        if (node->nodeId == -1) {
            return Frame{node, byParent.cend(), byParent.cend()};
        }
        const std::int16_t id = node->nodeId;
        const auto first =
            std::lower_bound(byParent.cbegin(), byParent.cend(), id,
                             [](const SceneNode* n, std::int16_t v) { return n->parentId < v; });
        const auto last =
            std::upper_bound(first, byParent.cend(), id,
                             [](std::int16_t v, const SceneNode* n) { return v < n->parentId; });
        return Frame{node, first, last};
    };
    std::vector<Frame> stack;
    for (SceneNode* root : roots) {
        stack.push_back(frameOf(root));
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.end) {
                stack.pop_back();
                continue;
            }
            SceneNode* child = *frame.next++;
            // The node itself and its ancestors are attached already: no cycles.
            if (child->parent) {
                continue;
            }
            SceneNode* parentNode = frame.node;
            child->parent = parentNode;
            parentNode->children.push_back(child);
            stack.push_back(frameOf(child));
        }
    }
    return roots;
}
