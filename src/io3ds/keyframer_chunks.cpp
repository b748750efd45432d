// Keyframer chunks (0xB000 and below) other than the tracks: the segment, node chunks with their
// ids, headers, instance names and pivots, and the name lookups the headers use.

#include "core/log.h"
#include "io3ds/scene_loader.h"

void SceneLoader::readNodeTag(NodeKind kind) {
    nodeKind = kind;
    // Files written before node ids existed name a parent by its node chunk's position.
    nodePosition = nodeChunkCount++;
    nodeIdInChunk = false;
    currentDummy = nullptr;
    walkRestOfChunk();
    nodePosition = -1;
}

void SceneLoader::readSegment() {
    std::int32_t frames[2] = {0, 0};
    reader.read(frames, 4, 2);
    content.startFrame = static_cast<float>(frames[0]);
    content.endFrame = static_cast<float>(frames[1]);
    segmentRead = true;
}

void SceneLoader::readNodeId() {
    readValue(currentNodeId);
    nodeIdInChunk = true;
}

SceneLoader::NodeBucket* SceneLoader::addNode(SceneNode* node) {
    allNodes.push_back(node);
    NodeBucket& bucket = nodesByName[node->name];
    bucket.nodes.push_back(node);
    return &bucket;
}

void SceneLoader::renameNode(SceneNode* node, std::string name) {
    // The entry under the old name goes stale; findRootNode skips it.
    node->name = std::move(name);
    nodesByName[node->name].nodes.push_back(node);
}

SceneNode* SceneLoader::findRootNode(const std::string& name) {
    const auto found = nodesByName.find(name);
    if (found == nodesByName.end()) {
        return nullptr;
    }
    NodeBucket& bucket = found->second;
    for (std::size_t i = bucket.start; i < bucket.nodes.size(); ++i) {
        SceneNode* node = bucket.nodes[i];
        const bool findable = node->parentId == -1 && node->name == name;
        if (findable) {
            return node;
        }
        // A node that has a parent id, or another name, is never found under this name again.
        if (i == bucket.start) {
            ++bucket.start;
        }
    }
    return nullptr;
}

SceneNode* SceneLoader::addDummy(const std::string& name) {
    content.dummies.push_back(std::make_unique<SceneNode>(NodeKind::kindDummy, name));
    currentDummy = content.dummies.back().get();
    addNode(currentDummy);
    return currentDummy;
}

SceneNode* SceneLoader::objectNode(const std::string& name) {
    const auto found = nodesByName.find(name);
    if (found == nodesByName.end() || found->second.meshes.empty()) {
        return addDummy(name);
    }
    NodeBucket& bucket = found->second;
    if (bucket.claimed < bucket.meshes.size()) {
        return bucket.meshes[bucket.claimed++];
    }
    // The mesh is placed once more: a copy with its own tracks, pivot and parent.
    Mesh& original = *bucket.meshes.front();
    content.instances.push_back(std::make_unique<MeshInstance>(name, original));
    MeshInstance* copy = content.instances.back().get();
    original.copies.push_back(copy);
    addNode(copy);
    currentDummy = copy;  // an instance name names the copy
    return copy;
}

void SceneLoader::readNodeHeader() {
    nodeHeaderRead = true;
    std::string name;
    readString(name);
    if (nodeKind == NodeKind::kindCameraTarget || nodeKind == NodeKind::kindSpotTarget) {
        auto& owner =
            nodeKind == NodeKind::kindCameraTarget ? content.cameraTargets : content.spotTargets;
        owner.push_back(std::make_unique<SceneNode>(nodeKind, name));
        currentNode = owner.back().get();
        (nodeKind == NodeKind::kindCameraTarget ? currentCameraTarget : currentSpotTarget) =
            currentNode;
        addNode(currentNode);
    } else if (nodeKind == NodeKind::kindMesh) {
        currentNode = objectNode(name);
    } else {
        currentNode = findRootNode(name);
        if (!currentNode) {
            currentNode = addDummy(name);
        }
    }
    std::uint16_t flags[2];
    reader.read(flags, 2, 2);
    readValue(currentNode->parentId);
    if (nodeIdInChunk || nodePosition < 0) {
        currentNode->nodeId = currentNodeId;
    } else {
        currentNode->nodeId = nodePosition <= 32767 ? static_cast<std::int16_t>(nodePosition) : -1;
    }
    nodeKind = NodeKind::kindDummy;
    if (Log::enabled()) {
        Log::format("Ladattiin keyframe objektiin nimelt\xE4\xE4n %s numero %d\n",
                    currentNode->name.c_str(), static_cast<int>(currentNode->nodeId));
    }
}

void SceneLoader::readInstanceName() {
    nodeKind = NodeKind::kindDummy;
    std::string name;
    readString(name);
    // Only the dummy or the copy that this node chunk made takes the name.
    if (currentDummy) {
        renameNode(currentDummy, std::move(name));
    }
}

void SceneLoader::readPivot() {
    const Vector3 pivot = readVector();
    if (currentNode) {
        currentNode->pivot = pivot;
    }
}
