#include "io3ds/scene_content.h"

SceneNode* SceneContent::findNode(std::string_view name) const {
    for (SceneNode* root : nodes) {
        if (root->name == name) {
            return root;
        }
        // Depth first below the root, without recursion: the depth comes from the file.
        std::vector<SceneNode*> pending(root->children.rbegin(), root->children.rend());
        while (!pending.empty()) {
            SceneNode* node = pending.back();
            pending.pop_back();
            if (node->name == name) {
                return node;
            }
            pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
        }
    }
    return nullptr;
}
