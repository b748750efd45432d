// The animated files of the glTF corpus, evaluated by the engine and read by assimp, an
// independent importer, which keeps each channel's keys as the file has them. At every key of
// assimp's, and halfway between the keys of LINEAR samplers, each animated node's translation,
// rotation and scale must be what assimp's keys say (between keys: interpolated the glTF way), in
// the engine's axes (z negated). Each animation is evaluated on its own, as assimp keeps them.

#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <assimp/Importer.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gltf/gltf_fixture.h"
#include "scene/gltf_scene.h"

namespace {

namespace fs = std::filesystem;

fs::path corpus() {
    return fs::path(NUPPELIKO_CORPUS) / "gltf";
}

// Files whose keys assimp reads wrongly, left out.
struct PeerFault {
    const char* file;
    const char* why;
};
const PeerFault kPeerFaults[] = {
    {"asset-generator/Animation_SamplerType/Animation_SamplerType_02.gltf",
     "rotations stored as normalized 16-bit integers: assimp 5.2 takes the integers as they are"},
};

bool peerFault(const std::string& file) {
    for (const PeerFault& fault : kPeerFaults) {
        if (file == fault.file) {
            return true;
        }
    }
    return false;
}

// The files INDEX.tsv says both peers load, with animations.
std::vector<std::string> animatedFiles() {
    std::ifstream index(corpus() / "INDEX.tsv");
    std::vector<std::string> files;
    std::string line;
    std::getline(index, line);  // the header
    while (std::getline(index, line)) {
        std::vector<std::string> columns;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) {
            columns.push_back(field);
        }
        // file, ..., a_ok (3), ..., t_ok (15), ..., t_animations (24)
        if (columns.size() > 24 && columns[3] == "yes" && columns[15] == "yes" &&
            columns[24] != "0" && !peerFault(columns[0])) {
            files.push_back(columns[0]);
        }
    }
    return files;
}

struct Values {
    float v[4] = {};
};

// A key's value in the engine's axes: z negated; a rotation's x and y negated with it.
Values engineVector(const aiVector3D& v) {
    return {{v.x, v.y, -v.z, 0.0f}};
}
Values engineRotation(const aiQuaternion& q) {
    return {{-q.x, -q.y, q.z, q.w}};
}
Values scaleOf(const aiVector3D& v) {
    return {{v.x, v.y, v.z, 0.0f}};
}

Values lerp(const Values& a, const Values& b) {
    Values out;
    for (int i = 0; i < 4; ++i) {
        out.v[i] = 0.5f * (a.v[i] + b.v[i]);
    }
    return out;
}

// Halfway along the shortest arc: the normalised sum, b taken to a's side.
Values halfwayRotation(const Values& a, Values b) {
    float dot = 0.0f;
    for (int i = 0; i < 4; ++i) {
        dot += a.v[i] * b.v[i];
    }
    Values sum;
    float length = 0.0f;
    for (int i = 0; i < 4; ++i) {
        sum.v[i] = a.v[i] + (dot < 0.0f ? -b.v[i] : b.v[i]);
        length += sum.v[i] * sum.v[i];
    }
    length = std::sqrt(length);
    for (float& c : sum.v) {
        c /= length;
    }
    return sum;
}

// How far the engine's pose is from the expected value of the path.
float distance(const GltfPose& pose, GltfPath path, const Values& want) {
    if (path == GltfPath::Rotation) {
        // q and -q are one rotation.
        const Quaternion& q = pose.rotation;
        const float dot = q.x * want.v[0] + q.y * want.v[1] + q.z * want.v[2] + q.w * want.v[3];
        return 1.0f - std::fabs(dot);
    }
    const Vector3& v = path == GltfPath::Translation ? pose.translation : pose.scale;
    const float scale =
        std::fmax(1.0f, std::fabs(want.v[0]) + std::fabs(want.v[1]) + std::fabs(want.v[2]));
    return (std::fabs(v.x - want.v[0]) + std::fabs(v.y - want.v[1]) + std::fabs(v.z - want.v[2])) /
           scale;
}

// The node assimp names so: "nodes[N]" is node N when that has no name; otherwise the node of
// that name, when exactly one has it.
std::int32_t nodeNamed(const GltfContent& content, const std::string& name) {
    unsigned index = 0;
    char end = 0;
    if (std::sscanf(name.c_str(), "nodes[%u%c", &index, &end) == 2 && end == ']' &&
        index < content.nodes.size() && content.nodes[index].name.empty()) {
        return static_cast<std::int32_t>(index);
    }
    std::int32_t found = -1;
    for (size_t i = 0; i < content.nodes.size(); ++i) {
        if (content.nodes[i].name == name) {
            if (found >= 0) {
                return -1;
            }
            found = static_cast<std::int32_t>(i);
        }
    }
    return found;
}

const GltfChannel* channelOf(const GltfAnimation& animation, std::int32_t node, GltfPath path) {
    const GltfChannel* found = nullptr;
    for (const GltfChannel& channel : animation.channels) {
        if (channel.node == node && channel.path == path) {
            found = &channel;  // the later of two wins, as in the evaluation
        }
    }
    return found;
}

struct Key {
    double time;
    Values value;
};

// One file's comparison: failures report the file, animation, node, path and time.
struct Comparison {
    std::string file;
    int compared = 0;

    void run(const aiScene& peer) {
        for (unsigned a = 0; a < peer.mNumAnimations; ++a) {
            const aiAnimation& animation = *peer.mAnimations[a];
            // The engine with this animation alone, looping late enough that the last key holds.
            GltfScene scene;
            testing_support::startHeadlessPlatform();
            ResourceCache textures;
            scene.content.ignoreMissingTextures = true;
            ASSERT_TRUE(loadGltf(scene.content, (corpus() / file).string(), textures)) << file;
            ASSERT_EQ(scene.content.animations.size(), peer.mNumAnimations) << file;
            GltfAnimation alone = std::move(scene.content.animations[a]);
            scene.content.animations.clear();
            scene.content.animations.push_back(std::move(alone));
            scene.content.duration = scene.content.animations[0].duration + 1.0f;
            scene.build(nullptr);
            const double ticks = animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : 1.0;
            for (unsigned c = 0; c < animation.mNumChannels; ++c) {
                const aiNodeAnim& channel = *animation.mChannels[c];
                const std::int32_t node = nodeNamed(scene.content, channel.mNodeName.C_Str());
                if (node < 0) {
                    continue;  // unnamed or a name used twice: no way to pair the nodes
                }
                std::vector<Key> keys;
                for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
                    const aiVectorKey& key = channel.mPositionKeys[k];
                    keys.push_back({key.mTime / ticks, engineVector(key.mValue)});
                }
                compareKeys(scene, a, node, GltfPath::Translation, keys);
                keys.clear();
                for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
                    const aiQuatKey& key = channel.mRotationKeys[k];
                    keys.push_back({key.mTime / ticks, engineRotation(key.mValue)});
                }
                compareKeys(scene, a, node, GltfPath::Rotation, keys);
                keys.clear();
                for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
                    const aiVectorKey& key = channel.mScalingKeys[k];
                    keys.push_back({key.mTime / ticks, scaleOf(key.mValue)});
                }
                compareKeys(scene, a, node, GltfPath::Scale, keys);
            }
        }
    }

    void compareKeys(GltfScene& scene, unsigned animation, std::int32_t node, GltfPath path,
                     const std::vector<Key>& keys) {
        const GltfChannel* channel = channelOf(scene.content.animations[0], node, path);
        if (!channel) {
            // assimp fills the paths a node's channel lacks with one key of the rest value.
            ASSERT_LE(keys.size(), 1u) << file << " node " << node << ": a path the engine does "
                                       << "not animate has keys in assimp";
            for (const Key& key : keys) {
                expectPose(scene, animation, node, path, key.time, key.value);
            }
            return;
        }
        const GltfSampler& sampler =
            scene.content.animations[0].samplers[static_cast<size_t>(channel->sampler)];
        const bool linear = sampler.interpolation == GltfInterpolation::Linear;
        for (size_t k = 0; k < keys.size(); ++k) {
            expectPose(scene, animation, node, path, keys[k].time, keys[k].value);
            if (linear && k + 1 < keys.size()) {
                const Values half = path == GltfPath::Rotation
                                        ? halfwayRotation(keys[k].value, keys[k + 1].value)
                                        : lerp(keys[k].value, keys[k + 1].value);
                expectPose(scene, animation, node, path, 0.5 * (keys[k].time + keys[k + 1].time),
                           half);
            }
        }
    }

    void expectPose(GltfScene& scene, unsigned animation, std::int32_t node, GltfPath path,
                    double time, const Values& want) {
        scene.setTime(static_cast<float>(time));
        const float off = distance(scene.poses[static_cast<size_t>(node)], path, want);
        EXPECT_LT(off, 2e-4f) << file << " animation " << animation << " node "
                              << scene.content.nodes[static_cast<size_t>(node)].name << " path "
                              << static_cast<int>(path) << " at " << time << " s";
        ++compared;
    }
};

TEST(GltfAnimationAgainstAssimp, NodeTransformsMatchAtAndBetweenKeys) {
    if (!fs::exists(corpus() / "INDEX.tsv")) {
        GTEST_SKIP() << "no glTF corpus at " << corpus() << " (NUPPELIKO_CORPUS)";
    }
    const std::vector<std::string> files = animatedFiles();
    ASSERT_GT(files.size(), 10u) << "INDEX.tsv lists fewer animated files than the corpus has";
    int compared = 0;
    for (const std::string& file : files) {
        Assimp::Importer importer;
        const aiScene* peer = importer.ReadFile((corpus() / file).string(), 0);
        ASSERT_NE(peer, nullptr) << file << ": " << importer.GetErrorString();
        Comparison comparison{file};
        comparison.run(*peer);
        compared += comparison.compared;
    }
    // Most files name their nodes: nearly every key is compared.
    EXPECT_GT(compared, 1000);
}

}  // namespace
