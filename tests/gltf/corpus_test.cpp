// Every .gltf / .glb of the shared corpus against gltf/INDEX.tsv, which lists what assimp and
// tinygltf read from each. A file both load must load with tinygltf's counts where our model
// holds the same thing; a file both refuse must be refused with a message; where they disagree
// the validator's verdict decides (no errors: load; errors: refuse), but for the files listed in
// kDecisions below. Every file must finish without a crash.
//
// Comparable columns (tinygltf's): meshes, materials, images, nodes, animations, cameras,
// lights, skins as they are. Triangles: tinygltf counts those of triangle lists, strips and
// fans, as our lists hold them. Vertices: tinygltf counts each primitive's POSITION elements,
// ours too when every primitive is drawn and has normals (flat normals unweld them; points and
// lines are dropped). Channels: tinygltf counts every channel, ours those that target a node
// with a path we animate, so they are compared when the file's channels all do. assimp's
// columns add a root node and a default material and split meshes per primitive: not compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gltf_fixture.h"

namespace {

using namespace gltf_test;

enum class Expect { Load, Refuse };

struct Decision {
    const char* file;
    Expect expect;
    const char* why;
};

// Files where the peers disagree and the validator's verdict alone would decide otherwise.
const Decision kDecisions[] = {
    {"", Expect::Load, ""},
};

std::filesystem::path corpus() {
    return std::filesystem::path(NUPPELIKO_CORPUS) / "gltf";
}

std::vector<std::map<std::string, std::string>> readIndex(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> names;
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        if (names.empty()) {
            names = fields;
            continue;
        }
        auto& row = rows.emplace_back();
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i) row[names[i]] = fields[i];
    }
    return rows;
}

long number(const std::map<std::string, std::string>& row, const std::string& key) {
    const auto found = row.find(key);
    return found == row.end() || found->second == "-" ? -1 : std::stol(found->second);
}

TEST(GltfCorpus, EveryFileLoadsWithItsCountsOrIsRefusedWithItsReason) {
    const auto index = corpus() / "INDEX.tsv";
    if (!std::filesystem::exists(index)) {
        GTEST_SKIP() << "no glTF corpus at " << corpus() << " (NUPPELIKO_CORPUS)";
    }
    const auto rows = readIndex(index);
    ASSERT_GT(rows.size(), 300u);
    size_t checked = 0;
    for (const auto& row : rows) {
        const std::string& name = row.at("file");
        SCOPED_TRACE(name);
        const bool assimpLoads = row.at("a_ok") == "yes";
        const bool tinyLoads = row.at("t_ok") == "yes";
        const long validatorErrors = number(row, "validator_expected");
        Expect expect = assimpLoads && tinyLoads  ? Expect::Load
                        : !assimpLoads && !tinyLoads ? Expect::Refuse
                        : validatorErrors > 0        ? Expect::Refuse
                                                     : Expect::Load;
        for (const Decision& decision : kDecisions) {
            if (name == decision.file) expect = decision.expect;
        }
        Load load;
        loadFile(load, (corpus() / name).string(), true);
        ++checked;
        if (expect == Expect::Refuse) {
            EXPECT_FALSE(load.ok) << "loaded, expected a refusal";
            EXPECT_EQ(load.boxes.size(), 1u);
            continue;
        }
        EXPECT_TRUE(load.ok) << (load.boxes.empty() ? "" : load.boxes.front());
        if (!load.ok) continue;
        EXPECT_TRUE(load.boxes.empty());
        if (!tinyLoads) continue;
        const GltfContent& c = load.content;
        EXPECT_EQ(long(c.meshes.size()), number(row, "t_meshes"));
        EXPECT_EQ(long(c.materials.size()), number(row, "t_materials"));
        EXPECT_EQ(long(c.images.size()), number(row, "t_images"));
        EXPECT_EQ(long(c.nodes.size()), number(row, "t_nodes"));
        EXPECT_EQ(long(c.animations.size()), number(row, "t_animations"));
        EXPECT_EQ(long(c.cameras.size()), number(row, "t_cameras"));
        EXPECT_EQ(long(c.lights.size()), number(row, "t_lights"));
        EXPECT_EQ(long(c.skins.size()), number(row, "t_skins"));
        long primitives = 0, vertices = 0, triangles = 0;
        bool allNormals = true;
        for (const GltfMesh& mesh : c.meshes) {
            for (const GltfPrimitive& primitive : mesh.primitives) {
                ++primitives;
                vertices += long(primitive.vertices.size());
                triangles += long(primitive.indices.size() / 3);
                allNormals = allNormals && primitive.hasNormals;
            }
        }
        EXPECT_EQ(triangles, number(row, "t_triangles"));
        if (allNormals && primitives == number(row, "t_primitives")) {
            EXPECT_EQ(vertices, number(row, "t_vertices"));
        }
        long channels = 0;
        for (const GltfAnimation& animation : c.animations) channels += long(animation.channels.size());
        bool warnedChannel = false;
        for (const std::string& warning : c.warnings) {
            warnedChannel = warnedChannel || warning.find("animation") == 0;
        }
        if (!warnedChannel) {
            EXPECT_EQ(channels, number(row, "t_channels"));
        }
    }
    EXPECT_EQ(checked, rows.size());
}

}  // namespace
