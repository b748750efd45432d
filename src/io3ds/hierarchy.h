#pragma once
// The keyframer hierarchy from the nodes' ids.

#include <vector>

#include "io3ds/scene_nodes.h"

// Links every node to the node whose id its parent id names and returns the roots (parent id -1)
// in list order. A node is attached to one parent only, the first that claims it, and never to
// itself or below itself; a node whose parent id matches no id stays outside the tree.
std::vector<SceneNode*> linkHierarchy(const std::vector<SceneNode*>& nodes);
