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
    const char* why;  // Refuse: part of the message it must show
};

// Files where the rule above decides otherwise. Loaded: what the validator finds does not touch
// what the engine's model holds. Refused: the glTF rules (or the engine's own: finite positions,
// indices inside the vertices, only the extensions it supports, glTF 2.0 only) refuse them,
// though a peer or the validator takes them.
const Decision kDecisions[] = {
    {"asset-generator/Compatibility/Compatibility_04.gltf", Expect::Refuse,
     "asset.minVersion 2.1 is newer than glTF 2.0"},
    {"assimp/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", Expect::Refuse,
     "POSITION holds a value that is not finite"},
    {"assimp/IndexOutOfRange/IndexOutOfRange.gltf", Expect::Refuse,
     "index 255 is past the 24 vertices"},
    {"assimp/RecursiveNodes/RecursiveNodes.gltf", Expect::Refuse, "it is its own ancestor"},
    {"assimp/TestNoRootNode/NoScene.gltf", Expect::Refuse,
     "scene names scene 0, which does not exist"},
    {"assimp/wrongTypes/badArray.gltf", Expect::Refuse, "primitives is not an array"},
    {"blender-io/09_texture_transform/09_texture_transform.gltf", Expect::Refuse,
     "it requires the extension KHR_texture_transform, which is not supported"},
    {"gltf-validator/base/data/accessor_data/invalid_elements_float.gltf", Expect::Load,
     "NaN in an accessor no transform, key or position reads"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_float.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_sint16.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_sint8.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_uint16.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_uint32.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/accessor_data/out_of_range_elements_uint8.gltf", Expect::Load,
     "elements outside their accessor's min/max: drawn as they are"},
    {"gltf-validator/base/data/animation/channel_duplicate_targets.gltf", Expect::Load,
     "two channels on one target: both kept, the evaluation decides"},
    {"gltf-validator/base/data/animation/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/animation/sampler_input_no_bounds.gltf", Expect::Load,
     "key times without min/max: the times are checked themselves"},
    {"gltf-validator/base/data/animation/valid.gltf", Expect::Refuse,
     "its key times are not increasing"},
    {"gltf-validator/base/data/asset/min_version_valid.gltf", Expect::Refuse,
     "asset.minVersion 2.1 is newer than glTF 2.0"},
    {"gltf-validator/base/data/buffer/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/buffer_view/invalid_stride_wrong_target.gltf", Expect::Load,
     "a stride on an index view is not used"},
    {"gltf-validator/base/data/glb/unaligned_chunk.glb", Expect::Load,
     "an unpadded chunk is still inside the file"},
    {"gltf-validator/base/data/image/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/image/not_found.gltf", Expect::Load,
     "a missing image stands in as white here (ignoreMissingTextures)"},
    {"gltf-validator/base/data/material/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/material/unresolved_normal.gltf", Expect::Load,
     "the normal texture is not read"},
    {"gltf-validator/base/data/mesh/accessor_attribute_uint32.gltf", Expect::Load,
     "every component type is read"},
    {"gltf-validator/base/data/mesh/accessor_unequal_count.gltf", Expect::Load,
     "the unequal attribute is one the model does not hold"},
    {"gltf-validator/base/data/mesh/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/mesh/invalid_attribute.gltf", Expect::Load,
     "attributes the model does not hold are not read"},
    {"gltf-validator/base/data/mesh/invalid_indexed_attribute.gltf", Expect::Load,
     "attributes the model does not hold are not read"},
    {"gltf-validator/base/data/mesh/uv.gltf", Expect::Load,
     "a missing texture coordinate set reads as 0"},
    {"gltf-validator/base/data/mesh_data/joints_weights_complex.gltf", Expect::Load,
     "no node skins the mesh; weights are used as they are"},
    {"gltf-validator/base/data/mesh_data/normals_tangents_non_unit_invalid_sign.gltf", Expect::Load,
     "normals are used as they are"},
    {"gltf-validator/base/data/node/empty_children_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/node/matrix_trs.gltf", Expect::Load, "the matrix wins over TRS"},
    {"gltf-validator/base/data/node/skin_with_no_mesh.gltf", Expect::Load,
     "a skin on a node without a mesh deforms nothing"},
    {"gltf-validator/base/data/root/extensions_non_objects.gltf", Expect::Load,
     "extensions of the wrong type are not read"},
    {"gltf-validator/base/data/skin/empty_array.gltf", Expect::Load,
     "an empty array holds nothing to draw"},
    {"gltf-validator/base/data/skin/no_common_root.gltf", Expect::Load,
     "joints need no common root to be evaluated"},
    {"gltf-validator/base/data/skin/skeleton_invalid.gltf", Expect::Load,
     "skin.skeleton is not read"},
    {"gltf-validator/ext/KHR_lights_punctual/data/light/empty_object.gltf", Expect::Load,
     "an extension object without lights has none"},
    {"gltf-validator/ext/KHR_texture_transform/data/textureInfo/uv_sets.gltf", Expect::Load,
     "a missing texture coordinate set reads as 0"},
    {"magnum/buffer-long-size.gltf", Expect::Load,
     "a buffer file longer than byteLength holds its bytes"},
    {"magnum/mesh-invalid-empty-primitives.gltf", Expect::Refuse, "a primitive has no attributes"},
    {"magnum/mesh-invalid-morph-target.gltf", Expect::Refuse, "a primitive has no attributes"},
    {"magnum/mesh-invalid-primitive-attributes-property.gltf", Expect::Refuse,
     "a primitive has no attributes"},
    {"magnum/mesh-invalid-primitives-property.gltf", Expect::Refuse,
     "a primitive has no attributes"},
    {"magnum/mesh-invalid-texcoord-flip-attribute.gltf", Expect::Refuse,
     "a primitive has no attributes"},
    {"magnum/mesh-sparse.gltf", Expect::Refuse, "sparse indices are not increasing"},
    {"magnum/required-extensions.gltf", Expect::Refuse,
     "it requires the extension KHR_materials_pbrSpecularGlossiness, which is not supported"},
    {"magnum/scene-invalid-child-oob.gltf", Expect::Refuse,
     "children names a node that does not exist"},
    {"magnum/scene-invalid-cycle.gltf", Expect::Refuse, "it is its own child"},
    {"magnum/scene-invalid-nodes-property.gltf", Expect::Refuse, "nodes is not an array"},
    {"magnum/scene-invalid.gltf", Expect::Refuse,
     "material names material 4, which does not exist"},
    {"magnum/texture-invalid.gltf", Expect::Refuse, "minFilter 1 is not a glTF filter"},
    {"magnum/version-legacy.gltf", Expect::Refuse, "asset.version 1.0 is not glTF 2.x"},
    {"magnum/version-unsupported.gltf", Expect::Refuse, "asset.version 3.0 is not glTF 2.x"},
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
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (names.empty()) {
            names = fields;
            continue;
        }
        auto& row = rows.emplace_back();
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i)
            row[names[i]] = fields[i];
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
        const Decision* decided = nullptr;
        Expect expect = assimpLoads && tinyLoads     ? Expect::Load
                        : !assimpLoads && !tinyLoads ? Expect::Refuse
                        : validatorErrors > 0        ? Expect::Refuse
                                                     : Expect::Load;
        for (const Decision& decision : kDecisions) {
            if (name == decision.file) {
                expect = decision.expect;
                decided = &decision;
            }
        }
        Load load;
        loadFile(load, (corpus() / name).string(), true);
        ++checked;
        if (expect == Expect::Refuse) {
            EXPECT_FALSE(load.ok) << "loaded, expected a refusal";
            ASSERT_EQ(load.boxes.size(), 1u);
            if (decided) {
                EXPECT_NE(load.boxes.front().find(decided->why), std::string::npos)
                    << load.boxes.front();
            }
            continue;
        }
        EXPECT_TRUE(load.ok) << (load.boxes.empty() ? "" : load.boxes.front());
        if (!load.ok)
            continue;
        EXPECT_TRUE(load.boxes.empty());
        if (!tinyLoads)
            continue;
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
        // tinygltf counts the triangles of primitives without POSITION, which are not drawn.
        bool skippedTriangles = false;
        for (const std::string& warning : c.warnings) {
            skippedTriangles = skippedTriangles || warning.find("no POSITION") != std::string::npos;
        }
        if (!skippedTriangles) {
            EXPECT_EQ(triangles, number(row, "t_triangles"));
        }
        if (allNormals && primitives == number(row, "t_primitives")) {
            EXPECT_EQ(vertices, number(row, "t_vertices"));
        }
        long channels = 0;
        for (const GltfAnimation& animation : c.animations)
            channels += long(animation.channels.size());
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
