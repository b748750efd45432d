#include "io3ds/hierarchy.h"

#include <unordered_map>
#include <unordered_set>

// Every node whose parent id is -1 becomes a root; below it, depth first and in list order, the
// nodes whose parent id equals a node's id become its children. Written without recursion, since
// the depth comes from the file. Attaching a node to the first parent only keeps the tree linear:
// stacked shared ids would otherwise make it grow exponentially when it is walked.
std::vector<SceneNode*> linkHierarchy(const std::vector<SceneNode*>& nodes) {
    std::unordered_map<std::int16_t, std::vector<SceneNode*>> byParent;
    std::unordered_set<const SceneNode*> attached;
    std::vector<SceneNode*> roots;
    for (SceneNode* node : nodes) {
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
    return roots;
}
