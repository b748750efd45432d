// The reader's main paths on small files written here: geometry in the engine's axes and
// winding, the accessor layouts, containers, materials and images, the node tree, skins, morph
// targets, animations, cameras and lights.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gltf/triangles.h"
#include "gltf_fixture.h"
#include "platform/gfx/png_writer.h"

namespace {

using namespace gltf_test;

// A triangle in glTF's xy plane, counter-clockwise seen from +z: its front faces +z.
const std::vector<float> kTriangle = {0, 0, 1, 1, 0, 1, 0, 1, 1};

// Builds a file of one mesh with one unindexed primitive. `attributes` is the whole JSON object of
// accessor numbers. `extra` holds the remaining top-level members, such as the views and
// accessors. It goes in after a comma and just before the closing brace, so it must not be empty
// and must not end in a comma itself.
std::string triangleFile(const std::string& attributes, const std::string& extra,
                         const std::string& bytes) {
    // The declared byteLength counts the raw bytes, not the longer text they become inside the
    // data URI.
    return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" +
           std::to_string(bytes.size()) + R"(,"uri":")" + dataUri(bytes) + R"("}],)" +
           R"("meshes":[{"primitives":[{"attributes":)" + attributes + "}]}]," + extra + "}";
}

// Going to the engine's axes negates z, and a mirror turns the winding round, so each triangle's
// last two corners must swap to keep its front side. This file has its own normals and indices, so
// the vertices stay in file order and the swap shows in the indices alone: 0, 1, 2 becomes 0, 2,
// 1.
TEST(GltfGeometry, PositionsNormalsAndWindingComeInTheEngineAxes) {
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> uvs = {0.25f, 0.5f, 1, 0, 0, 1};
    // Three indices are used. The fourth value pads the block to 8 bytes, and neither the 6-byte
    // view nor the accessor's count of 3 takes it in.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0};
    // The order of these blocks fixes the byteOffsets written below: 36 bytes of positions, 36 of
    // normals and 24 of texture coordinates put the indices at 96. Moving or resizing one block
    // means changing the offsets of those after it.
    const std::string bytes =
        bytesOf(kTriangle) + bytesOf(normals) + bytesOf(uvs) + bytesOf(indices);
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" +
                       std::to_string(bytes.size()) + R"(,"uri":")" + dataUri(bytes) + R"("}],
        "bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
                       {"buffer":0,"byteOffset":72,"byteLength":24},
                       {"buffer":0,"byteOffset":96,"byteLength":6}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                     {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
                     {"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},
                     {"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"}],
        "meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0,"NORMAL":1,
                   "TEXCOORD_0":2},"indices":3}]}]})");
    // The streamed message is evaluated only when the assertion fails, so `front()` is not called
    // on the empty list of a good load. It does count on a failed load having shown at least one
    // box.
    ASSERT_TRUE(load.ok) << load.boxes.front();
    ASSERT_EQ(load.content.meshes.size(), 1u);
    const GltfPrimitive& p = load.content.meshes[0].primitives.at(0);
    ASSERT_EQ(p.vertices.size(), 3u);
    EXPECT_TRUE(p.hasNormals);
    // Source vertex 1 is (1, 0, 1). It is still vertex 1 here, with only its z negated.
    EXPECT_EQ(p.vertices[1].position, (Vector3{1, 0, -1}));
    EXPECT_EQ(p.vertices[2].normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(p.vertices[0].u, 0.25f);
    EXPECT_EQ(p.vertices[0].v, 0.5f);
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    // An image, material or similar reference that the file leaves out reads as -1, because 0 is a
    // valid index.
    EXPECT_EQ(p.material, -1);
    EXPECT_TRUE(p.joints.empty());
    EXPECT_EQ(load.content.meshes[0].name, "tri");
}

// Without a NORMAL attribute, corners cannot share vertices, since each one needs the normal of
// its own face. The reader therefore writes one vertex per corner in the rewound order, and the
// swap shows in the vertices themselves.
TEST(GltfGeometry, WithoutNormalsEachCornerGetsTheFacesNormal) {
    Load load;
    loadText(load, triangleFile(R"({"POSITION":0})",
                                R"("bufferViews":[{"buffer":0,"byteLength":36}],
                                   "accessors":[{"bufferView":0,"componentType":5126,"count":3,
                                   "type":"VEC3"}])",
                                bytesOf(kTriangle)));
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const GltfPrimitive& p = load.content.meshes[0].primitives.at(0);
    // The flag tells whether the file supplied normals. It stays false even though the vertices
    // below carry computed ones.
    EXPECT_FALSE(p.hasNormals);
    ASSERT_EQ(p.vertices.size(), 3u);
    for (const GltfVertex& vertex : p.vertices) {
        // glTF's +z front is the engine's -z.
        EXPECT_EQ(vertex.normal, (Vector3{0, 0, -1}));
    }
    // Source corner 2, (0, 1, 1), now stands second. In the indexed test above, the same corner
    // keeps its place as vertex 2.
    EXPECT_EQ(p.vertices[1].position, (Vector3{0, 1, -1}));  // corners rewound: a, c, b
}

// `appendTriangles` turns point lists into separate triangles and swaps the last two corners of
// each. For the four-point strip the glTF triangles are (0, 1, 2) and (1, 3, 2), which come out as
// 0, 2, 1 and 1, 2, 3. For the fan, (1, 2, 0) and (2, 3, 0) come out as 1, 0, 2 and 2, 0, 3. Two
// points are one short of a triangle, so that strip adds nothing.
TEST(GltfGeometry, StripsAndFansUnrollIntoRewoundLists) {
    struct Case {
        std::uint32_t mode;
        std::vector<std::uint32_t> points, corners;
    } cases[] = {
        {4, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 1, 3, 5, 4}},  // a seventh point is no triangle
        {5, {0, 1, 2, 3}, {0, 2, 1, 1, 2, 3}},           // the second triangle is (1, 3, 2)
        {6, {0, 1, 2, 3}, {1, 0, 2, 2, 0, 3}},           // fans: (1, 2, 0), (2, 3, 0)
        {5, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        // The function adds to the list it is given, so each case needs a fresh one.
        std::vector<std::uint32_t> corners;
        appendTriangles(c.mode, c.points, corners);
        EXPECT_EQ(corners, c.corners) << "mode " << c.mode;
    }
}

// Four accessor layouts meet in one primitive: two attributes sharing a strided view, bytes that
// are scaled to floats, and normals with no view of their own that start as zeros and have a
// single element replaced.
TEST(GltfGeometry, InterleavedNormalizedSparseAndViewlessAccessors) {
    // One view of 3 vertices, 16 bytes each: a float position, then two normalized bytes of
    // texture coordinates and two bytes of padding.
    std::string interleaved;
    for (int i = 0; i < 3; ++i) {
        // The braces still choose the iterator-range constructor, because iterators do not convert
        // to float. Each turn copies the three floats of one position, which is 12 bytes.
        interleaved +=
            bytesOf(std::vector<float>{kTriangle.begin() + i * 3, kTriangle.begin() + i * 3 + 3});
        // A list of chars keeps the zero bytes, where a string literal would end at the first one.
        // With the position this makes 16 bytes, the byteStride given below. Normalized, 255 reads
        // as 255/255 = 1.0 and 51 as 51/255 = 0.2.
        interleaved += std::string{char(255), char(51), 0, 0};
    }
    // Sparse normals on zeros: vertex 1 only.
    const std::string sparse =
        bytesOf(std::vector<std::uint8_t>{1, 0, 0, 0}) + bytesOf(std::vector<float>{0, 1, 0});
    // The interleaved part is 3 × 16 = 48 bytes, so the sparse view starts at 48. Its first byte
    // is the index 1 and three bytes of padding follow, which puts the replacement normal at byte
    // 4 of the view, aligned for floats.
    const std::string bytes = interleaved + sparse;
    Load load;
    loadText(load, triangleFile(R"({"POSITION":0,"TEXCOORD_0":1,"NORMAL":2})",
                                R"("bufferViews":[{"buffer":0,"byteLength":48,"byteStride":16},
                                      {"buffer":0,"byteOffset":48,"byteLength":16}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                     {"bufferView":0,"byteOffset":12,"componentType":5121,"normalized":true,
                      "count":3,"type":"VEC2"},
                     {"componentType":5126,"count":3,"type":"VEC3","sparse":{"count":1,
                      "indices":{"bufferView":1,"componentType":5121},
                      "values":{"bufferView":1,"byteOffset":4}}}])",
                                bytes));
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const GltfPrimitive& p = load.content.meshes[0].primitives.at(0);
    ASSERT_EQ(p.vertices.size(), 3u);
    // The file has normals, even if most are zero, so no corner is unwelded and vertex 2 is still
    // source vertex 2.
    EXPECT_EQ(p.vertices[2].position, (Vector3{0, 1, -1}));
    EXPECT_FLOAT_EQ(p.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(p.vertices[2].v, 0.2f);
    // A vertex that the sparse list does not name keeps its zero normal. The reader does not put a
    // face normal in its place once the NORMAL attribute exists.
    EXPECT_EQ(p.vertices[0].normal, (Vector3{0, 0, 0}));
    EXPECT_EQ(p.vertices[1].normal, (Vector3{0, 1, 0}));
}

// Primitives that cannot be drawn do not fail the load. Each is dropped with a warning that gives
// its mesh and its place in the file.
TEST(GltfGeometry, PointsAndLinesAndPrimitivesWithoutPositionAreSkippedWithAWarning) {
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[
        {"attributes":{"POSITION":0},"mode":1},{"attributes":{"NORMAL":0}}]}],
        "accessors":[{"componentType":5126,"count":3,"type":"VEC3"}]})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    // The mesh stays but holds no placeholders for what was dropped, so a primitive's index in the
    // content can differ from its number in the file.
    EXPECT_TRUE(load.content.meshes[0].primitives.empty());
    ASSERT_EQ(load.content.warnings.size(), 2u);
    EXPECT_EQ(load.content.warnings[0], "mesh 0 primitive 0: points and lines are not drawn");
    EXPECT_EQ(load.content.warnings[1], "mesh 0 primitive 1: no POSITION, not drawn");
}

// A count of zero is valid input: the primitive is kept with empty lists, not dropped and not
// refused. `at(0)` would throw if it were missing.
TEST(GltfGeometry, AccessorsOfNoElementsMakeAnEmptyPrimitive) {
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[
        {"attributes":{"POSITION":0,"NORMAL":0,"TEXCOORD_0":1}}]}],
        "accessors":[{"componentType":5126,"count":0,"type":"VEC3"},
                     {"componentType":5126,"count":0,"type":"VEC2"}]})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const GltfPrimitive& p = load.content.meshes.at(0).primitives.at(0);
    EXPECT_TRUE(p.vertices.empty());
    EXPECT_TRUE(p.indices.empty());
}

TEST(GltfContainer, GlbIsToldByItsContentAndItsBinaryChunkIsBufferZero) {
    // The buffer has no uri, which in a binary container means its bytes are the binary chunk that
    // `glb` adds after the JSON.
    const std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],
        "bufferViews":[{"buffer":0,"byteLength":36}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}]})";
    // The last name has the ending of the text form, so choosing the parser by the file's ending
    // would fail here.
    for (const char* name : {"box.glb", "BOX.GLB", "looks-like-text.gltf"}) {
        Load load;
        loadText(load, glb(json, bytesOf(kTriangle)), name);
        ASSERT_TRUE(load.ok) << name << ": " << load.boxes.front();
        EXPECT_EQ(load.content.meshes.at(0).primitives.at(0).vertices.size(), 3u) << name;
    }
}

// One file is loaded twice to compare how an absent image is treated: tolerated and listed the
// first time, an error the second.
TEST(GltfContainer, BuffersAndImagesBesideTheFileArePercentDecodedAndFoundWhateverTheCase) {
    Folder folder;
    std::ofstream(folder.path / "Sub Dir" / "tri.bin", std::ios::binary);
    folder.write("Sub Dir/tri.bin", bytesOf(kTriangle));
    const std::uint32_t white = 0xFFFFFFFF;
    ASSERT_TRUE(gfx::writePng((folder.path / "wood.png").string(), 1, 1, &white));
    // The uris differ from the names on disk on purpose. `sub%20dir/TRI.bin` must first become
    // `sub dir/TRI.bin` and then match `Sub Dir/tri.bin`, and `Wood.PNG` must match `wood.png`.
    const std::string file = folder.write("scene.gltf", R"({"asset":{"version":"2.0"},
        "buffers":[{"byteLength":36,"uri":"sub%20dir/TRI.bin"}],
        "bufferViews":[{"buffer":0,"byteLength":36}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
        "images":[{"uri":"Wood.PNG"},{"uri":"absent.png"}],
        "textures":[{"source":0},{"source":1}],
        "materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}},
                      "emissiveTexture":{"index":1}}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}]})");
    Load load;
    // With `true` as the last argument a missing image does not stop the load. The strict load
    // below leaves the argument out and fails on the same file.
    loadFile(load, file, true);
    ASSERT_TRUE(load.ok) << load.boxes.front();
    ASSERT_EQ(load.content.images.size(), 2u);
    EXPECT_NE(load.content.images[0].texture, nullptr);
    // The recorded path keeps the spelling of the uri, not that of the file found on disk.
    EXPECT_EQ(load.content.images[0].path, (folder.path / "Wood.PNG").string());
    EXPECT_NE(load.content.images[1].texture, nullptr);  // white in its place
    EXPECT_EQ(load.content.missingTextures,
              std::vector<std::string>{(folder.path / "absent.png").string()});
    // What a change to must make the scene read again, as the names were opened.
    const std::string base = folder.path.string() + "/";
    // The uris are listed after percent-decoding but in their own letter case, the buffer before
    // the images. The absent image is listed too, so that its turning up later counts as a change.
    EXPECT_EQ(load.content.files,
              (std::vector<std::string>{base + "sub dir/TRI.bin", base + "Wood.PNG",
                                        base + "absent.png"}));

    Load strict;
    loadFile(strict, file);
    EXPECT_FALSE(strict.ok);
    EXPECT_EQ(strict.boxes, std::vector<std::string>{"Could not found texturemap: " +
                                                     (folder.path / "absent.png").string()});
}

// The first material sets nearly every field to something other than its default, so a field that
// is not read shows up. The second is an empty object and shows the defaults.
TEST(GltfMaterials, FactorsModesSamplersAndAnEmbeddedImage) {
    Folder folder;
    const std::uint32_t red = 0xFFFF0000;
    const std::string png = (folder.path / "red.png").string();
    ASSERT_TRUE(gfx::writePng(png, 1, 1, &red));
    std::ifstream in(png, std::ios::binary);
    // `{}` stands for the end iterator, so the whole picture is read, zero bytes included.
    const std::string pngBytes((std::istreambuf_iterator<char>(in)), {});
    Load load;
    loadText(load,
             R"({"asset":{"version":"2.0"},
        "images":[{"uri":"data:image/png;base64,)" +
                 base64(pngBytes) + R"("}],
        "samplers":[{"wrapS":33071,"wrapT":33648,"magFilter":9728,"minFilter":9987}],
        "textures":[{"source":0,"sampler":0}],
        "materials":[{"name":"m","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,0.75],
            "baseColorTexture":{"index":0,"texCoord":1},"metallicFactor":0.1,
            "roughnessFactor":0.2},"emissiveFactor":[1,0.5,0],"alphaMode":"MASK",
            "alphaCutoff":0.3,"doubleSided":true,
            "extensions":{"KHR_materials_emissive_strength":{"emissiveStrength":4}}},{}]})",
             "mat.gltf");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    ASSERT_EQ(load.content.materials.size(), 2u);
    const GltfMaterial& m = load.content.materials[0];
    EXPECT_EQ(m.name, "m");
    EXPECT_EQ(m.baseColorFactor, (std::array<float, 4>{0.5f, 0.25f, 1.0f, 0.75f}));
    // The strength is multiplied into the factor while reading: (1, 0.5, 0) × 4 gives (4, 2, 0).
    // Values above 1 are therefore kept and not clamped.
    EXPECT_EQ(m.emissiveFactor, (std::array<float, 3>{4.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(m.metallicFactor, 0.1f);
    EXPECT_FLOAT_EQ(m.roughnessFactor, 0.2f);
    EXPECT_EQ(m.alphaMode, GltfAlphaMode::Mask);
    EXPECT_FLOAT_EQ(m.alphaCutoff, 0.3f);
    EXPECT_TRUE(m.doubleSided);
    // This is the image's index, reached through the texture's `source`, not the index of the
    // texture in the file.
    EXPECT_EQ(m.baseColorTexture.image, 0);
    EXPECT_EQ(m.baseColorTexture.texCoord, 1);
    // The sampler's numbers pass through untranslated. All four differ, so two swapped fields
    // would be noticed.
    EXPECT_EQ(m.baseColorTexture.wrapS, 33071u);
    EXPECT_EQ(m.baseColorTexture.wrapT, 33648u);
    EXPECT_EQ(m.baseColorTexture.magFilter, 9728u);
    EXPECT_EQ(m.baseColorTexture.minFilter, 9987u);
    EXPECT_EQ(m.emissiveTexture.image, -1);
    const GltfMaterial& defaults = load.content.materials[1];
    EXPECT_EQ(defaults.alphaMode, GltfAlphaMode::Opaque);
    EXPECT_EQ(defaults.metallicFactor, 1.0f);
    const GltfImage& image = load.content.images.at(0);
    EXPECT_EQ(image.mimeType, "image/png");
    // An embedded image has no file of its own, so it has no path. Its texture needs another
    // unique name, which is checked below.
    EXPECT_TRUE(image.path.empty());
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.texture->imageInfo.width, 1u);
    // Keyed by the file and the image's index, so that two files' first images do not meet.
    EXPECT_NE(image.texture->name.find("mat.gltf#0"), std::string::npos);
}

// The device adds an emissive texture as it is, in the coordinate set the vertices carry: the
// author hears of what it cannot show.
TEST(GltfMaterials, EmissiveTexturesTheDeviceCannotShowAreWarnedOf) {
    Folder folder;
    const std::uint32_t red = 0xFFFF0000;
    ASSERT_TRUE(gfx::writePng((folder.path / "glow.png").string(), 1, 1, &red));
    Load load;
    loadFile(load, folder.write("glow.gltf", R"({"asset":{"version":"2.0"},
        "images":[{"uri":"glow.png"}],"textures":[{"source":0}],"materials":[
        {"emissiveTexture":{"index":0,"texCoord":1},"emissiveFactor":[1,1,1]},
        {"emissiveTexture":{"index":0},"emissiveFactor":[0.5,0.5,0.5]},
        {"emissiveTexture":{"index":0},"emissiveFactor":[1,1,1]},
        {"emissiveTexture":{"index":0}}]})"));
    ASSERT_TRUE(load.ok) << load.boxes.front();
    // Four materials give two warnings. Material 2 has a full factor and the right coordinate set,
    // so nothing is lost. Material 3 leaves the factor out, which glTF takes as black, so its
    // texture adds no light and there is nothing to warn of.
    EXPECT_EQ(load.content.warnings,
              (std::vector<std::string>{
                  "material 0: its emissive texture reads TEXCOORD_1, the base colour TEXCOORD_0: "
                  "it is not drawn",
                  "material 1: its emissive texture is drawn at full strength: its emissive "
                  "factor (and strength) is not applied"}));
    // A warning does not settle whether the texture is drawn: material 1 is warned of and still
    // drawn, while material 3 is not drawn and gets no warning.
    const bool drawn[] = {false, true, true, false};  // the last one's factor is black
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(load.content.materials[i].drawsEmissiveTexture(), drawn[i]) << i;
    }
}

TEST(GltfNodes, TransformsHierarchyAndRoots) {
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"scene":1,
        "scenes":[{"nodes":[0]},{"nodes":[2,0]}],
        "nodes":[{"name":"root","children":[1],"translation":[1,2,3],
                  "rotation":[0.1,0.2,0.3,0.9],"scale":[2,3,4]},
                 {"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1]},
                 {"camera":0,"extensions":{"KHR_lights_punctual":{"light":0}}}],
        "cameras":[{"type":"perspective","perspective":{"yfov":0.5,"znear":0.01}}],
        "extensions":{"KHR_lights_punctual":{"lights":[{"type":"point"}]}}})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const auto& nodes = load.content.nodes;
    ASSERT_EQ(nodes.size(), 3u);
    // The file's `scene` picks the second scene, and its roots keep the order written there, 2
    // before 0.
    EXPECT_EQ(load.content.roots, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(nodes[0].name, "root");
    // Mirroring z negates the translation's z. In a quaternion it negates x and y and keeps z and
    // w. The scale is unchanged, because the mirror acts on both sides of it and cancels out.
    EXPECT_EQ(nodes[0].translation, (Vector3{1, 2, -3}));
    EXPECT_FLOAT_EQ(nodes[0].rotation.x, -0.1f);
    EXPECT_FLOAT_EQ(nodes[0].rotation.y, -0.2f);
    EXPECT_FLOAT_EQ(nodes[0].rotation.z, 0.3f);
    // The four numbers have a squared length of 0.95, not 1, and w is still 0.9, so the reader
    // does not normalise rotations.
    EXPECT_FLOAT_EQ(nodes[0].rotation.w, 0.9f);
    EXPECT_EQ(nodes[0].scale, (Vector3{2, 3, 4}));
    EXPECT_FALSE(nodes[0].hasMatrix);
    // The file states only the children; the reader derives the parent from them.
    EXPECT_EQ(nodes[1].parent, 0);
    EXPECT_EQ(nodes[0].children, (std::vector<std::int32_t>{1}));
    ASSERT_TRUE(nodes[1].hasMatrix);
    // The translation row of the row-vector form, z negated.
    EXPECT_EQ(nodes[1].matrix.m[3][0], 5.0f);
    EXPECT_EQ(nodes[1].matrix.m[3][2], -7.0f);
    EXPECT_EQ(nodes[2].camera, 0);
    EXPECT_EQ(nodes[2].light, 0);
    EXPECT_EQ(load.content.findCameraNode(""), 2);
}

// Node 2 is a child of node 0, which leaves 0 and 1 as the roots, in file order.
TEST(GltfNodes, WithoutScenesEveryParentlessNodeIsARoot) {
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"nodes":[{"children":[2]},{},{}]})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    EXPECT_EQ(load.content.roots, (std::vector<std::int32_t>{0, 1}));
}

TEST(GltfNodes, MatricesBecomeSMS) {
    // A rotation about y by 90 degrees (x → -z) in glTF's column-major order.
    Load load;
    // Read four at a time, the numbers are glTF's columns, and these become the rows of the
    // engine's row-vector matrix. Row 0 starts as (0, 0, -1) and row 2 as (1, 0, 0).
    loadText(load, R"({"asset":{"version":"2.0"},
        "nodes":[{"matrix":[0,0,-1,0, 0,1,0,0, 1,0,0,0, 0,0,0,1]}]})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const gfx::Matrix& m = load.content.nodes[0].matrix;
    // glTF maps x to -z; mirrored, the engine's x maps to +z: row 0 is (0, 0, 1).
    EXPECT_EQ(m.m[0][0], 0.0f);
    // The mirror is applied on both sides, so an entry changes sign when exactly one of its two
    // indices is the z axis. Here -1 becomes 1 and, in row 2, 1 becomes -1. An entry with both
    // indices on z would change twice and stay as it was.
    EXPECT_EQ(m.m[0][2], 1.0f);
    EXPECT_EQ(m.m[2][0], -1.0f);
    EXPECT_EQ(m.m[1][1], 1.0f);
}

TEST(GltfCamerasAndLights, TheirFieldsAndDefaults) {
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},
        "cameras":[{"name":"wide","type":"perspective","perspective":{"yfov":1.2,
                     "aspectRatio":1.5,"znear":0.5,"zfar":100}},
                   {"type":"orthographic","orthographic":{"xmag":3,"ymag":2,"znear":0,
                     "zfar":10}}],
        "extensions":{"KHR_lights_punctual":{"lights":[
            {"name":"sun","type":"directional","color":[1,0.5,0],"intensity":3},
            {"type":"spot","range":9,"spot":{"innerConeAngle":0.1,"outerConeAngle":0.4}}]}}})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const auto& cameras = load.content.cameras;
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].name, "wide");
    EXPECT_FALSE(cameras[0].orthographic);
    EXPECT_FLOAT_EQ(cameras[0].yfov, 1.2f);
    EXPECT_FLOAT_EQ(cameras[0].aspectRatio, 1.5f);
    EXPECT_FLOAT_EQ(cameras[0].zfar, 100.0f);
    // This flag says which fields count: the magnifications for this camera, the field of view and
    // aspect ratio for the other.
    EXPECT_TRUE(cameras[1].orthographic);
    EXPECT_FLOAT_EQ(cameras[1].xmag, 3.0f);
    EXPECT_FLOAT_EQ(cameras[1].ymag, 2.0f);
    const auto& lights = load.content.lights;
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].type, GltfLightType::Directional);
    EXPECT_EQ(lights[0].color, (std::array<float, 3>{1.0f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(lights[0].intensity, 3.0f);
    EXPECT_EQ(lights[1].type, GltfLightType::Spot);
    EXPECT_FLOAT_EQ(lights[1].range, 9.0f);
    EXPECT_FLOAT_EQ(lights[1].innerConeAngle, 0.1f);
    EXPECT_FLOAT_EQ(lights[1].outerConeAngle, 0.4f);
}

TEST(GltfAnimation, SkinsMorphTargetsAndSamplersInTheEngineAxes) {
    // Buffer: positions (36), joints u8 (12), weights (48), target deltas (36), times (12),
    // rotations (48), weights keys (12), cubic translations (3 keys × 3 × 12 = 108), matrices
    // (128).
    const std::vector<std::uint8_t> joints = {0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0};
    // Morph targets hold offsets, not positions. Being directions, they need the same z negation
    // as the positions they are added to.
    const std::vector<float> deltas = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> times = {0, 0.5f, 2};
    const std::vector<float> rotations = {0, 0, 0, 1, 0.6f, 0, 0, 0.8f, 0, 0, 0.6f, 0.8f};
    const std::vector<float> weightKeys = {0, 1, 0.5f};
    // A cubic spline stores three vectors per key, in the order in-tangent, value, out-tangent.
    // Three keys of three vectors of three floats make 27.
    std::vector<float> cubic(27, 0.0f);
    // The in-tangent of key 0 takes floats 0 to 2, so its value starts at 3 and the z of that
    // value is float 5.
    cubic[3 + 2] = 4.0f;  // key 0's value z
    std::vector<float> matrices(32, 0.0f);
    // The diagonal of a 4×4 matrix lies 5 floats apart, at 0, 5, 10 and 15, so this makes two
    // identity matrices.
    for (int m = 0; m < 2; ++m) {
        for (int d = 0; d < 4; ++d)
            matrices[m * 16 + d * 5] = 1.0f;
    }
    // In column order the last column starts at float 12, so 14 is its z. The second matrix begins
    // at 16, which makes this float 30.
    matrices[16 + 14] = 2.0f;  // the second matrix translates z by 2
    const std::string bytes = bytesOf(kTriangle) + bytesOf(joints) + bytesOf(weights) +
                              bytesOf(deltas) + bytesOf(times) + bytesOf(rotations) +
                              bytesOf(weightKeys) + bytesOf(cubic) + bytesOf(matrices);
    std::string views;
    std::uint32_t offset = 0;
    // These lengths must follow the order in which `bytes` was joined, since each view's offset is
    // the sum of the lengths before it: 0, 36, 48, 96, 132, 144, 192, 204 and 312. View numbers
    // and accessor numbers are then the same.
    for (std::uint32_t length : {36u, 12u, 48u, 36u, 12u, 48u, 12u, 108u, 128u}) {
        views += (views.empty() ? "" : ",") + std::string(R"({"buffer":0,"byteOffset":)") +
                 std::to_string(offset) + R"(,"byteLength":)" + std::to_string(length) + "}";
        offset += length;
    }
    Load load;
    loadText(load, R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" +
                       std::to_string(bytes.size()) + R"(,"uri":")" + dataUri(bytes) +
                       R"("}],"bufferViews":[)" + views + R"(],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
          {"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},
          {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
          {"bufferView":3,"componentType":5126,"count":3,"type":"VEC3"},
          {"bufferView":4,"componentType":5126,"count":3,"type":"SCALAR"},
          {"bufferView":5,"componentType":5126,"count":3,"type":"VEC4"},
          {"bufferView":6,"componentType":5126,"count":3,"type":"SCALAR"},
          {"bufferView":7,"componentType":5126,"count":9,"type":"VEC3"},
          {"bufferView":8,"componentType":5126,"count":2,"type":"MAT4"}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},
                   "targets":[{"POSITION":3}]}],"weights":[0.25]}],
        "skins":[{"joints":[1,2],"inverseBindMatrices":8}],
        "nodes":[{"mesh":0,"skin":0,"weights":[0.75]},{"children":[2]},{}],
        "animations":[{"name":"go","samplers":[{"input":4,"output":5},
            {"input":4,"output":6,"interpolation":"STEP"},
            {"input":4,"output":7,"interpolation":"CUBICSPLINE"}],
          "channels":[{"sampler":0,"target":{"node":1,"path":"rotation"}},
                      {"sampler":1,"target":{"node":0,"path":"weights"}},
                      {"sampler":2,"target":{"node":2,"path":"translation"}}]}]})");
    ASSERT_TRUE(load.ok) << load.boxes.front();
    const GltfContent& c = load.content;
    const GltfPrimitive& p = c.meshes.at(0).primitives.at(0);
    // Without normals the corners are unwelded in their rewound order: vertex 2 is source 1.
    ASSERT_EQ(p.joints.size(), 3u);
    // Joint numbers stored as bytes are widened to 16 bits. Joints and weights must be reordered
    // along with the positions, or a vertex would follow another corner's bones.
    EXPECT_EQ(p.joints[2], (std::array<std::uint16_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(p.weights[2], (std::array<float, 4>{0.5f, 0.5f, 0.0f, 0.0f}));
    ASSERT_EQ(p.targets.size(), 1u);
    EXPECT_EQ(p.targets[0].positions.at(1), (Vector3{0, 0, -1}));
    EXPECT_TRUE(p.targets[0].normals.empty());
    // The mesh's weights and the node's own are kept apart. The reader does not apply the node's
    // override.
    EXPECT_EQ(c.meshes[0].weights, std::vector<float>{0.25f});
    EXPECT_EQ(c.nodes[0].weights, std::vector<float>{0.75f});
    ASSERT_EQ(c.skins.size(), 1u);
    EXPECT_EQ(c.skins[0].joints, (std::vector<std::int32_t>{1, 2}));
    // The translation sits in row 3 of the row-vector form, and its z is negated: 2 becomes -2.
    EXPECT_EQ(c.skins[0].inverseBindMatrices.at(1).m[3][2], -2.0f);
    ASSERT_EQ(c.animations.size(), 1u);
    const GltfAnimation& a = c.animations[0];
    EXPECT_EQ(a.name, "go");
    // The last key time, 2, gives the length.
    EXPECT_FLOAT_EQ(a.duration, 2.0f);
    EXPECT_FLOAT_EQ(c.duration, 2.0f);
    ASSERT_EQ(a.channels.size(), 3u);
    EXPECT_EQ(a.channels[1].path, GltfPath::Weights);
    EXPECT_EQ(a.channels[1].node, 0);
    const GltfSampler& rotation = a.samplers[0];
    EXPECT_EQ(rotation.components, 4);
    EXPECT_EQ(rotation.times, times);
    // Each key holds four floats, so float 4 is the x of key 1, and float 10 is the z of key 2.
    EXPECT_FLOAT_EQ(rotation.values[4], -0.6f);  // x negated
    EXPECT_FLOAT_EQ(rotation.values[10], 0.6f);  // z kept
    EXPECT_EQ(a.samplers[1].interpolation, GltfInterpolation::Step);
    // Weights have one component per morph target, and this mesh has one target.
    EXPECT_EQ(a.samplers[1].components, 1);
    const GltfSampler& spline = a.samplers[2];
    EXPECT_EQ(spline.interpolation, GltfInterpolation::CubicSpline);
    ASSERT_EQ(spline.values.size(), 27u);
    // The file's value of 4 is negated in place. Tangents and values keep their interleaved order.
    EXPECT_EQ(spline.values[5], -4.0f);
}

TEST(GltfErrors, AMissingFileAndABrokenOneShowOneBoxEach) {
    Load missing;
    loadFile(missing, "/nonexistent/ship.glb");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.boxes,
              std::vector<std::string>{"glTF file /nonexistent/ship.glb not found!"});

    // A node that lists itself as a child would make a walk down the tree endless, so the whole
    // file is refused.
    Load broken;
    loadText(broken, R"({"asset":{"version":"2.0"},"nodes":[{"children":[0]}]})", "ship.gltf");
    EXPECT_FALSE(broken.ok);
    ASSERT_EQ(broken.boxes.size(), 1u);
    // `rfind` from position 0 can match only at the start, so this tests the prefix. The folder
    // between the prefix and the file name is left open.
    EXPECT_EQ(broken.boxes[0].rfind("Could not read glTF file ", 0), 0u);
    EXPECT_NE(broken.boxes[0].find("ship.gltf: node 0: it is its own child"), std::string::npos);
}

}  // namespace
