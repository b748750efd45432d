// Keyframer chunks (0xB000 and below): the segment, node chunks with their ids, headers, instance
// names and pivots, and the five kinds of key track.

#include "core/log.h"
#include "scene/scene_content.h"

void SceneContent::readNodeTag(NodeKind kind, std::int64_t content) {
    nodeKind = kind;
    walkChunks(content);
}

void SceneContent::readSegment() {
    std::int32_t frames[2] = {0, 0};
    reader->read(frames, 4, 2);
    startFrame = static_cast<float>(frames[0]);
    endFrame = static_cast<float>(frames[1]);
}

void SceneContent::readNodeId() {
    readValue(currentNodeId);
}

void SceneContent::addNode(SceneNode* node) {
    nodes.push_back(node);
    nodesByName[node->name].push_back(node);
}

void SceneContent::renameNode(SceneNode* node, std::string name) {
    auto& before = nodesByName[node->name];
    std::erase(before, node);
    node->name = std::move(name);
    nodesByName[node->name].push_back(node);
}

SceneNode* SceneContent::findNode(std::string_view name) const {
    if (reader) {
        // While the file is read no node has children yet: the first root of that name.
        const auto found = nodesByName.find(std::string(name));
        if (found == nodesByName.end()) {
            return nullptr;
        }
        for (SceneNode* node : found->second) {
            if (node->parentId == -1) {
                return node;
            }
        }
        return nullptr;
    }
    for (SceneNode* root : nodes) {
        if (root->parentId != -1) {
            continue;
        }
        if (root->name == name) {
            return root;
        }
        if (root->children.empty()) {
            continue;  // always so while the file is read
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

void SceneContent::readNodeHeader() {
    std::string name;
    readString(name);
    if (nodeKind == NodeKind::kindCameraTarget || nodeKind == NodeKind::kindSpotTarget) {
        auto& owner = nodeKind == NodeKind::kindCameraTarget ? cameraTargets : spotTargets;
        owner.push_back(std::make_unique<SceneNode>(nodeKind, name));
        currentNode = owner.back().get();
        (nodeKind == NodeKind::kindCameraTarget ? currentCameraTarget : currentSpotTarget) =
            currentNode;
        addNode(currentNode);
    } else {
        currentNode = findNode(name);
        if (!currentNode) {
            dummies.push_back(std::make_unique<SceneNode>(NodeKind::kindDummy, name));
            currentDummy = dummies.back().get();
            currentNode = currentDummy;
            addNode(currentNode);
        }
    }
    std::uint16_t flags[2];
    reader->read(flags, 2, 2);
    readValue(currentNode->parentId);
    currentNode->nodeId = currentNodeId;
    nodeKind = NodeKind::kindDummy;
    Log::format("Ladattiin keyframe objektiin nimelt\xE4\xE4n %s numero %d\n",
                currentNode->name.c_str(), static_cast<int>(currentNode->nodeId));
}

void SceneContent::readInstanceName() {
    nodeKind = NodeKind::kindDummy;
    std::string name;
    readString(name);
    if (currentDummy) {
        renameNode(currentDummy, std::move(name));
    }
}

void SceneContent::readPivot() {
    const Vector3 pivot = readVector();
    if (currentNode) {
        currentNode->pivot = pivot;
    }
}

SceneContent::KeyHeader SceneContent::readKeyHeader() {
    KeyHeader header;
    std::uint16_t splineFlags = 0;
    readValue(splineFlags);
    float* fields[5] = {&header.tension, &header.continuity, &header.bias, &header.easeTo,
                        &header.easeFrom};
    for (int bit = 0; bit < 16; ++bit) {
        if (splineFlags & (1u << bit)) {
            float value = 0.0f;
            readValue(value);
            if (bit < 5) {
                *fields[bit] = value;
            }
        }
    }
    return header;
}

std::uint32_t SceneContent::readTrackHeader(std::uint32_t& flags) {
    std::int16_t trackFlags = 0;
    readValue(trackFlags);
    flags = static_cast<std::uint32_t>(static_cast<std::int32_t>(trackFlags));
    reader->skip(8);
    std::uint32_t keyCount = 0;
    readValue(keyCount);
    return keyCount;
}

namespace {

template <typename Key>
void setSpline(Key& key, float time, const SceneContent::KeyHeader& header) {
    key.time = time;
    key.tension = header.tension;
    key.continuity = header.continuity;
    key.bias = header.bias;
    key.easeTo = header.easeTo;
    key.easeFrom = header.easeFrom;
}

// The keys of one track: readKey(time, header) reads the value and returns the key. A key is
// kept only when it lies wholly inside the chunk and the data, and reading stops at the first
// one that does not: a count larger than what the chunk holds must not spin through billions of
// failed reads.
template <typename Track, typename ReadKey>
void readKeys(SceneContent& content, std::int64_t chunkEnd, std::uint32_t count, Track& track,
              ReadKey readKey) {
    ChunkReader& reader = *content.reader;
    const std::int64_t end = chunkEnd < reader.dataSize() ? chunkEnd : reader.dataSize();
    for (std::uint32_t i = 0; i < count && reader.tell() < end; ++i) {
        std::uint32_t frame = 0;
        reader.readValue(frame);
        const SceneContent::KeyHeader header = content.readKeyHeader();
        const auto key = readKey(static_cast<float>(frame), header);
        if (reader.tell() > end) {
            break;
        }
        track.addKey(key);
    }
    if (track.keyCount > 0) {
        track.prepare();
    }
}

}  // namespace

void SceneContent::readPositionTrack(std::int64_t content) {
    const std::int64_t end = reader->tell() + content;
    VectorTrack scratch;  // keys before any node header are read and dropped
    VectorTrack& track = currentNode ? currentNode->positionTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    readKeys(*this, end, count, track, [&](float time, const KeyHeader& header) {
        VectorKey key;
        setSpline(key, time, header);
        key.value = readVector();
        Log::format("\tkey [frame: %f] pos => x: %f, y: %f, z: %f\n", time, key.value.x,
                    key.value.y, key.value.z);
        return key;
    });
}

void SceneContent::readRotationTrack(std::int64_t content) {
    const std::int64_t end = reader->tell() + content;
    RotationTrack scratch;
    RotationTrack& track = currentNode ? currentNode->rotationTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    readKeys(*this, end, count, track, [&](float time, const KeyHeader& header) {
        RotationKey key;
        setSpline(key, time, header);
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // angle, then the axis a1, a2, a3
        reader->read(values, 4, 4);
        key.angle = values[0];
        key.axis = Vector3{values[3], values[1], values[2]};
        Log::format("\tkey [frame: %f] rot => x: %f, y: %f, z: %f\n", time, key.axis.x, key.axis.y,
                    key.axis.z);
        return key;
    });
}

void SceneContent::readScaleTrack(std::int64_t content) {
    const std::int64_t end = reader->tell() + content;
    VectorTrack scratch;
    VectorTrack& track = currentNode ? currentNode->scaleTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    readKeys(*this, end, count, track, [&](float time, const KeyHeader& header) {
        VectorKey key;
        setSpline(key, time, header);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        reader->read(xyz, 4, 3);
        key.value = Vector3{xyz[0], xyz[2], xyz[1]};  // swapped like positions, not scaled
        return key;
    });
}

void SceneContent::readFovTrack(std::int64_t content) {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;  // only cameras have a field of view
    }
    const std::int64_t end = reader->tell() + content;
    const std::uint32_t count = readTrackHeader(camera->fovTrack.flags);
    readKeys(*this, end, count, camera->fovTrack, [&](float time, const KeyHeader&) {
        ScalarKey key;
        key.time = time;
        readValue(key.value);
        Log::format("\tkey [frame: %f] fov => f: %f\n", time, key.value);
        return key;
    });
}

void SceneContent::readRollTrack(std::int64_t content) {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;
    }
    const std::int64_t end = reader->tell() + content;
    const std::uint32_t count = readTrackHeader(camera->rollTrack.flags);
    readKeys(*this, end, count, camera->rollTrack, [&](float time, const KeyHeader&) {
        ScalarKey key;
        key.time = time;
        readValue(key.value);
        key.value = -key.value;
        Log::format("\tkey [frame: %f] roll => f: %f\n", time, key.value);
        return key;
    });
}
