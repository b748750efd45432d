// Editor chunks: colours and percentages, materials, meshes, lights and cameras.

#include <gtest/gtest.h>

#include "io3ds/scene_loader.h"
#include "load_bytes.h"

namespace {

using make3ds::Chunk;
using namespace io3ds_test;

// Each test builds a small 3DS file from make3ds builders, loads it with loadBytes and compares
// the SceneContent it fills with expected numbers. editorFile wraps chunks as editor data only,
// while placedFile also gives the named objects a keyframer node, which decides whether a mesh
// matrix is applied. Positions and ranges follow one conversion: lengths are multiplied by 0.1 and
// y and z change places, so the file's (1, 2, 3) is expected as (0.1, 0.3, 0.2). Sizes are
// asserted before elements are indexed in most tests, so that a failed load stops the test early.
// expectVector allows 1e-5 because the scaled values are not exact floats.
void expectVector(const Vector3& v, float x, float y, float z, const char* what = "") {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(EditorChunks, ColoursAndPercentagesOfAMaterial) {
    Chunk entry(0xAFFF);
    entry.add(Chunk(0xA000).str("Paint"));
    // Byte colour, then a float colour in the same chunk: the later one wins.
    entry.add(Chunk(0xA010).add(make3ds::colorBytes(255, 128, 0)));
    entry.add(
        Chunk(0xA020).add(make3ds::colorBytes(1, 2, 3)).add(make3ds::colorFloat({0.5f, 0.25f, 1})));
    entry.add(Chunk(0xA030));  // no colour inside: the last colour read anywhere
    // The same number goes in as an integer percentage for one property and as a float for
    // another. The integer 50 is divided by 100 and gives 0.5, the float 50 is kept as it is.
    entry.add(Chunk(0xA040).add(make3ds::percentInt(50)));
    entry.add(Chunk(0xA041).add(make3ds::percentFloat(50.0f)));
    entry.add(Chunk(0xA050).add(make3ds::percentInt(25)));
    // These two chunks carry no data: being present is what turns on twoSided and additive.
    entry.add(Chunk(0xA081)).add(Chunk(0xA083));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({entry})));
    ASSERT_EQ(content.materials.size(), 1u);
    const Material& m = *content.materials[0];
    EXPECT_EQ(m.name, "Paint");
    // The expected value repeats the loader's multiplication by a rounded 1/255, so that the
    // floats match. The next check confirms that 255 still lands within 1e-6 of full intensity.
    EXPECT_FLOAT_EQ(m.ambient.red, 255 * 0.003921569f);
    EXPECT_NEAR(m.ambient.red, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.ambient.green, 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(m.ambient.blue, 0.0f);
    EXPECT_FLOAT_EQ(m.diffuse.red, 0.5f);
    EXPECT_FLOAT_EQ(m.diffuse.green, 0.25f);
    EXPECT_FLOAT_EQ(m.diffuse.blue, 1.0f);
    // The specular chunk held no colour, so it shows the last one read. That is the float colour
    // of the diffuse chunk, with green 0.25, and not the byte colour before it, whose green would
    // be 2/255.
    EXPECT_FLOAT_EQ(m.specular.green, 0.25f);
    EXPECT_FLOAT_EQ(m.shininess, 0.5f);
    EXPECT_FLOAT_EQ(m.shininessStrength, 50.0f) << "a float percentage is not divided";
    EXPECT_FLOAT_EQ(m.transparency, 0.25f);
    EXPECT_TRUE(m.twoSided);
    EXPECT_TRUE(m.additive);
}

TEST(EditorChunks, MapsSetTheirFlagAndName) {
    SceneContent content;
    content.ignoreMissingTextures = true;  // the images are not there
    // This name sits directly in the editor chunk, behind a finished material. If the loader still
    // treated the last map as open, the name would replace one of the material's own file names.
    Chunk stray(0xA300);
    stray.str("stray.png");
    ASSERT_TRUE(loadBytes(content, editorFile({make3ds::material({.name = "A",
                                                                  .textureMap = "wood.jpg",
                                                                  .opacityMap = "",
                                                                  .reflectionMap = "sky.jpg"}),
                                               stray})));
    const Material& m = *content.materials[0];
    // Seven is three bits, 1 + 2 + 4, one for each of the three map chunks in the material.
    EXPECT_EQ(m.mapFlags, 7u) << "the opacity bit is set even without a file name";
    EXPECT_EQ(m.textureMap, "wood.jpg");
    EXPECT_EQ(m.opacityMap, "");
    EXPECT_EQ(m.reflectionMap, "sky.jpg") << "a name outside any map chunk is dropped";
}

TEST(EditorChunks, MeshesKeepFileOrderWithReversedFacesAndFlippedV) {
    SceneContent content;
    // Red is the only material, so its index is 0. The group Blue names a material that does not
    // exist and gets index 1, one past the last valid one: code that looks up a group's material
    // must check the index against the size first.
    ASSERT_TRUE(loadBytes(content, editorFile({make3ds::material({.name = "Red"}),
                                               make3ds::meshObject({
                                                   .name = "Tri",
                                                   .vertices = {{1, 2, 3}, {0, 0, 0}, {5, 0, 0}},
                                                   .faces = {{0, 1, 2}, {2, 1, 0}},
                                                   .groups = {{"Red", {1, 0, 1}}, {"Blue", {0}}},
                                                   .uv = {{0.25f, 0.25f}, {1, 0}},
                                               })})));
    ASSERT_EQ(content.meshes.size(), 1u);
    const Mesh& mesh = *content.meshes[0];
    EXPECT_EQ(mesh.name, "Tri");
    ASSERT_EQ(mesh.vertices.size(), 3u);
    expectVector(mesh.vertices[0].position, 0.1f, 0.3f, 0.2f, "scaled, y and z swapped");
    EXPECT_FLOAT_EQ(mesh.vertices[0].u, 0.25f);
    // The texture's v axis is turned over: 1 - 0.25 = 0.75 here, and 1 - 0 = 1 for the next
    // vertex. The third vertex has no mapping entry and keeps u at 0.
    EXPECT_FLOAT_EQ(mesh.vertices[0].v, 0.75f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].v, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].u, 0.0f) << "no coordinate given";
    ASSERT_EQ(mesh.faces.size(), 2u);
    // Swapping y and z mirrors the mesh, which would turn its faces inside out. Reversing the
    // corner order makes up for that, so the file's (0, 1, 2) is stored as (2, 1, 0).
    EXPECT_EQ(mesh.faces[0].index[0], 2);
    EXPECT_EQ(mesh.faces[0].index[1], 1);
    EXPECT_EQ(mesh.faces[0].index[2], 0);
    ASSERT_EQ(mesh.groups.size(), 2u);
    EXPECT_EQ(mesh.groups[0]->materialIndex, 0);
    // The group lists faces 1, 0, 1. Its order is kept and so is the repeated face, giving three
    // entries for a mesh of two faces.
    ASSERT_EQ(mesh.groups[0]->faces.size(), 3u);
    EXPECT_EQ(mesh.groups[0]->faces[0].index[0], 0) << "a copy of face 1";
    EXPECT_EQ(mesh.groups[1]->materialIndex, 1) << "unknown material: the material count";
    // The file has no keyframer, yet the mesh still appears as a root node.
    ASSERT_EQ(content.nodes.size(), 1u);
}

TEST(EditorChunks, IndicesOutOfRangeAreSkipped) {
    SceneContent content;
    // Three vertices allow the indices 0 to 2. Face 0 is valid, face 1 names vertex 3, and the
    // group's entries 2, 32767 and 65535 name faces that do not exist. The value 65535 would be -1
    // as a signed 16-bit number, so a check against the upper bound alone would miss it if the
    // index were signed.
    ASSERT_TRUE(loadBytes(content, editorFile({make3ds::meshObject({
                                       .name = "Bad",
                                       .vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                       .faces = {{0, 1, 2}, {0, 1, 3}},
                                       .groups = {{"M", {0, 1, 2, 65535, 32767}}},
                                       .uv = {{0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                                   })})));
    const Mesh& mesh = *content.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 3u) << "extra mapping coordinates add no vertices";
    ASSERT_EQ(mesh.groups.size(), 1u);
    ASSERT_EQ(mesh.groups[0]->faces.size(), 1u) << "only the face whose corners all exist";
    // The one valid face lies in the file's z = 0 plane: its corners' normals are unit vectors
    // along the engine's y axis (the file's z), whatever the skipped indices did.
    for (const Vertex& vertex : mesh.vertices) {
        // Only the direction of the axis matters here, so the sign is removed before comparing.
        EXPECT_NEAR(std::abs(vertex.normal.y), 1.0f, 1e-5f);
        EXPECT_NEAR(vertex.normal.x, 0.0f, 1e-5f);
        EXPECT_NEAR(vertex.normal.z, 0.0f, 1e-5f);
    }
}

TEST(EditorChunks, CountsAreUnsignedAndStopAtTheChunksEnd) {
    // A strip of 20000 quads: 40002 vertices and 40000 faces, all in one group, then a material
    // after the mesh. Every count is above 32767.
    make3ds::MeshDesc strip{.name = "Strip"};
    std::vector<std::uint16_t> all;
    // Column i adds vertex 2i at z = 0 and vertex 2i + 1 at z = 1. The loop includes 20000,
    // because 20000 quads need 20001 columns, which makes 40002 vertices.
    for (int i = 0; i <= 20000; ++i) {
        strip.vertices.push_back({static_cast<float>(i), 0, 0});
        strip.vertices.push_back({static_cast<float>(i), 0, 1});
    }
    for (int i = 0; i < 20000; ++i) {
        // Quad i uses the corners a to a + 3 with a = 2i. For the last quad a is 39998, so the
        // highest index is 40001, which still fits an unsigned 16-bit number.
        const auto a = static_cast<std::uint16_t>(2 * i);
        strip.faces.push_back(
            {a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 1)});
        strip.faces.push_back({static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                               static_cast<std::uint16_t>(a + 3)});
        // Quad i owns the faces 2i and 2i + 1, so the group lists 0 to 39999 in order and its last
        // entry is the mesh's last face.
        all.push_back(static_cast<std::uint16_t>(2 * i));
        all.push_back(static_cast<std::uint16_t>(2 * i + 1));
    }
    strip.groups = {{"Grey", all}};
    SceneContent content;
    ASSERT_TRUE(loadBytes(
        content, editorFile({make3ds::meshObject(strip), make3ds::material({.name = "Grey"})})));
    ASSERT_EQ(content.meshes.size(), 1u);
    const Mesh& mesh = *content.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 40002u);
    ASSERT_EQ(mesh.faces.size(), 40000u);
    // The last face is (39999, 40000, 40001) in the file and starts with 40001 once reversed. Read
    // as a signed 16-bit number, that corner would be -25535.
    EXPECT_EQ(mesh.faces[39999].index[0], 40001) << "the last face, reversed";
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0]->faces.size(), 40000u);
    EXPECT_EQ(mesh.groups[0]->faces[39999].index[2], 39999);
    ASSERT_EQ(content.materials.size(), 1u) << "the chunk after the mesh is read";
    EXPECT_EQ(content.materials[0]->name, "Grey");

    // A count that claims more than its chunk holds stops at the chunk's end, also when the
    // bytes after the chunk would hold more.
    Chunk points(0x4110);
    // The count claims 0x8001 = 32769 vertices, but the three floats hold one.
    points.u16(0x8001).floats({1, 2, 3});
    Chunk mesh2(0x4100);
    // Reading on past the points chunk would take this chunk's 6-byte header and 24 bytes of
    // floats for two more vertices.
    mesh2.add(points).add(Chunk(0x1234).floats({4, 5, 6, 7, 8, 9}));
    Chunk object(0x4000);
    object.str("Claims").add(mesh2);
    SceneContent claims;
    ASSERT_TRUE(loadBytes(claims, editorFile({object})));
    EXPECT_EQ(claims.meshes[0]->vertices.size(), 1u);
}

TEST(EditorChunks, GroupFacesAreCheckedOnceTheMeshIsComplete) {
    // The face list, with its group, before the vertices.
    Chunk faces(0x4120);
    // After the count of 2, each face is three corners and a flag word: (0, 1, 2) and (0, 1, 9),
    // both with flags 0.
    faces.u16(2).u16(0).u16(1).u16(2).u16(0).u16(0).u16(1).u16(9).u16(0);
    // The group is nested in the face chunk, behind the face data, and lists both faces.
    faces.add(Chunk(0x4130).str("M").u16(2).u16(0).u16(1));
    Chunk points(0x4110);
    points.u16(3).floats({0, 0, 0, 10, 0, 0, 0, 0, 10});
    Chunk mesh(0x4100);
    // When the faces and their group are read, the mesh has no vertices yet. A range check at that
    // moment would drop both faces, so it has to wait until the whole mesh has been read.
    mesh.add(faces).add(points);
    Chunk object(0x4000);
    object.str("Late").add(mesh);
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({object})));
    const Mesh& late = *content.meshes[0];
    ASSERT_EQ(late.groups.size(), 1u);
    ASSERT_EQ(late.groups[0]->faces.size(), 1u) << "the face naming vertex 9 is dropped";
    EXPECT_EQ(late.groups[0]->faces[0].index[0], 2);
}

TEST(EditorChunks, MeshMatrixBringsVerticesIntoTheLocalFrame) {
    // The twelve floats are three axis rows followed by the origin. With unit axes only the origin
    // counts: (1, 2, 3) - (10, 20, 30) = (-9, -18, -27), which becomes (-0.9, -2.7, -1.8) after
    // scaling and swapping.
    const make3ds::Chunk moved = make3ds::meshObject({
        .name = "Moved",
        .vertices = {{1, 2, 3}},
        .matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}},
    });
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, placedFile({moved}, {"Moved"})));
    expectVector(content.meshes[0]->vertices[0].position, -0.9f, -2.7f, -1.8f);

    // A rotated frame: the object's X axis is the file's Y axis. The point on that axis ends on
    // the local x axis.
    SceneContent rotated;
    // The rows make the local x axis (0, 1, 0) and the local y axis (-1, 0, 0). The point (0, 10,
    // 0) lies 10 units along the local x axis and is stored as (1, 0, 0). Without the matrix it
    // would be (0, 0, 1).
    ASSERT_TRUE(loadBytes(rotated, placedFile({make3ds::meshObject({
                                                  .name = "Turned",
                                                  .vertices = {{0, 10, 0}},
                                                  .matrix = {{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}},
                                              })},
                                              {"Turned"})));
    expectVector(rotated.meshes[0]->vertices[0].position, 1.0f, 0.0f, 0.0f);

    // A singular matrix leaves the vertices alone.
    SceneContent flat;
    // The middle row is zero, so the matrix has no inverse. Its origin (5, 5, 5) is not subtracted
    // either.
    ASSERT_TRUE(loadBytes(flat, placedFile({make3ds::meshObject({
                                               .name = "Flat",
                                               .vertices = {{1, 2, 3}},
                                               .matrix = {{1, 0, 0, 0, 0, 0, 0, 0, 1, 5, 5, 5}},
                                           })},
                                           {"Flat"})));
    expectVector(flat.meshes[0]->vertices[0].position, 0.1f, 0.3f, 0.2f);

    // Without a keyframer node nothing would place the object again: its vertices stay where the
    // file has them, in world space.
    SceneContent unplaced;
    ASSERT_TRUE(loadBytes(unplaced, editorFile({moved})));
    expectVector(unplaced.meshes[0]->vertices[0].position, 0.1f, 0.3f, 0.2f);
}

TEST(EditorChunks, NormalsAreSmoothedOverFacesAndSkipDegenerateOnes) {
    // Stored positions (0,0,0), (1,0,0), (0,1,0): the file's (0,0,0), (10,0,0), (0,0,10). The
    // file face (2,1,0) is stored as (0,1,2).
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({make3ds::meshObject({
                                       .name = "Tri",
                                       .vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {3, 3, 3}},
                                       .faces = {{2, 1, 0}, {3, 3, 0}},
                                   })})));
    const Mesh& mesh = *content.meshes[0];
    for (int i = 0; i < 3; ++i) {
        // The stored edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1). Vertex 0 also
        // belongs to the degenerate face and is not disturbed by it.
        expectVector(mesh.vertices[i].normal, 0, 0, 1, "the triangle's normal");
    }
    // The face (3, 3, 0) has no area and adds nothing. The sum for vertex 3 stays zero and must
    // not be divided by its length, which would give NaN.
    expectVector(mesh.vertices[3].normal, 0, 0, 0, "used only by a degenerate face");

    // Two faces at right angles share an edge: its vertices get the normalised sum.
    Mesh corner("Corner");
    corner.vertices.resize(4);
    corner.vertices[0].position = {0, 0, 0};
    corner.vertices[1].position = {1, 0, 0};
    corner.vertices[2].position = {0, 1, 0};
    corner.vertices[3].position = {0, 0, 1};
    // The first face has the normal (0, 0, 1) and the second (0, 1, 0). Vertices 0 and 1 are on
    // both: their sum (0, 1, 1) has length √2, hence 0.7071 for y and z. Vertex 2 is only on the
    // first face and keeps its normal.
    corner.faces = {Face{{0, 1, 2}}, Face{{0, 3, 1}}};
    computeNormals(corner);
    const float s = 0.70710677f;
    expectVector(corner.vertices[0].normal, 0, s, s);
    expectVector(corner.vertices[2].normal, 0, 0, 1);
}

TEST(EditorChunks, LightsTakeTheRegistersOfTheLightsBeforeThem) {
    SceneContent content;
    // The order of the lights matters: Key sets a colour and both ranges, and Fill, which follows
    // it, sets none of them and shows what is carried over.
    ASSERT_TRUE(loadBytes(content,
                          editorFile({make3ds::lightObject({.name = "Key",
                                                            .position = {1, 2, 3},
                                                            .color = make3ds::Rgb{1, 0.5f, 0.25f},
                                                            .innerRange = 100,
                                                            .outerRange = 200,
                                                            .multiplier = 2}),
                                      make3ds::lightObject({.name = "Fill", .position = {0, 0, 0}}),
                                      make3ds::lightObject({.name = "Spot",
                                                            .spotTarget = make3ds::Xyz{0, 0, -10},
                                                            .hotspot = 20,
                                                            .falloff = 40})})));
    ASSERT_EQ(content.lights.size(), 3u);
    const Light& key = *content.lights[0];
    const Light& fill = *content.lights[1];
    const Light& spot = *content.lights[2];
    expectVector(key.position, 0.1f, 0.3f, 0.2f);
    EXPECT_FLOAT_EQ(key.color.green, 0.5f);
    EXPECT_FLOAT_EQ(key.innerRange, 10.0f);
    EXPECT_FLOAT_EQ(key.outerRange, 20.0f);
    // The range equals the scaled inner range, 100 * 0.1 = 10, and not the outer one.
    EXPECT_FLOAT_EQ(key.range, 10.0f);
    EXPECT_FLOAT_EQ(key.multiplier, 2.0f);
    EXPECT_FLOAT_EQ(fill.color.blue, 0.25f) << "shared colour register";
    EXPECT_FLOAT_EQ(fill.innerRange, 10.0f) << "shared range registers";
    EXPECT_FLOAT_EQ(fill.multiplier, 0.0f) << "the multiplier is no register";
    EXPECT_FALSE(fill.spot);
    EXPECT_TRUE(spot.spot);
    // The target is a position and is converted like one, (0, 0, -10) to (0, -1, 0). Hotspot and
    // falloff are not lengths and keep the file's numbers.
    expectVector(spot.spotPosition, 0, -1, 0);
    EXPECT_FLOAT_EQ(spot.hotspot, 20.0f);
    EXPECT_FLOAT_EQ(spot.falloff, 40.0f);
}

TEST(EditorChunks, CamerasKeepTheirPointsAndAFieldOfView45) {
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({make3ds::cameraObject({.name = "Camera01",
                                                                      .position = {0, -100, 20},
                                                                      .target = {0, 0, 10},
                                                                      .bank = 5,
                                                                      .lens = 28})})));
    ASSERT_EQ(content.cameras.size(), 1u);
    const Camera& camera = *content.cameras[0];
    // The file's (0, -100, 20) becomes (0, 2, -10): the height of 20 moves to y and the depth of
    // -100 to z.
    expectVector(camera.position, 0, 2, -10);
    expectVector(camera.target, 0, 1, 0);
    EXPECT_FLOAT_EQ(camera.bank, 5.0f);
    EXPECT_FLOAT_EQ(camera.lens, 28.0f);
    // The field of view stays at 45 although the file gives a lens of 28, which is only stored.
    EXPECT_FLOAT_EQ(camera.fov, 45.0f);
    // The target is just a point here. A target node comes from a keyframer node, and this file
    // has none.
    EXPECT_EQ(camera.targetNode, nullptr);
}

}  // namespace
