// Small files made to cost much: a load may only create what the file's bytes hold, and walk each
// byte a bounded number of times. Each case is a kind of file that once made the import walk the
// same bytes again and again or read one chunk's elements out of the bytes after it.

#include <gtest/gtest.h>

#include "load_bytes.h"

namespace {

using make3ds::Chunk;
using namespace io3ds_test;

TEST(HostileFiles, ChunksThatClaimMoreThanTheirParentAreReadInsideIt) {
    // Level k: a colour chunk holding only the header of a material entry that claims the rest of
    // the file, then level k - 1. Walked past its parent's end, that entry would walk the rest
    // once more than its parent does, doubling the work at every level: 2^30 materials from 360
    // bytes. Inside its parent, it is empty and each level makes one material.
    const int levels = 30;
    std::string rest = make3ds::material({.name = "Innermost"}).bytes();
    for (int level = 0; level < levels; ++level) {
        const std::string greedy =
            Chunk(0xAFFF).forceLength(static_cast<std::uint32_t>(6 + rest.size())).bytes();
        rest = Chunk(0xA010).raw(greedy).bytes() + rest;
    }
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({Chunk(0x3D3D).raw(rest)}).bytes()));
    ASSERT_EQ(content.materials.size(), static_cast<size_t>(levels + 1));
    EXPECT_EQ(content.materials.back()->name, "Innermost");
}

TEST(HostileFiles, CountsNeverReadTheBytesAfterTheirChunk) {
    // 2000 vertex, face, group and mapping chunks that claim 65535 elements and hold none, in
    // front of 24 KB of floats.
    Chunk mesh(0x4100);
    for (int i = 0; i < 500; ++i) {
        mesh.add(Chunk(0x4110).u16(65535));
        mesh.add(Chunk(0x4120).u16(65535));
        mesh.add(Chunk(0x4140).u16(65535));
    }
    Chunk blob(0x1234);
    for (int i = 0; i < 6000; ++i) {
        blob.f32(1.0f);
    }
    mesh.add(blob);
    Chunk object(0x4000);
    object.str("Greedy").add(mesh);
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({object})));
    ASSERT_EQ(content.meshes.size(), 1u);
    EXPECT_TRUE(content.meshes[0]->vertices.empty());
    EXPECT_TRUE(content.meshes[0]->faces.empty());
}

TEST(HostileFiles, StringsEndWithTheirChunk) {
    // 1000 material names without their 0 byte, in front of 20 KB of letters.
    Chunk editor(0x3D3D);
    for (int i = 0; i < 1000; ++i) {
        editor.add(Chunk(0xAFFF).add(Chunk(0xA000).raw("abc")));
    }
    editor.add(Chunk(0x1234).raw(std::string(20000, 'x')));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor}).bytes()));
    ASSERT_EQ(content.materials.size(), 1000u);
    for (const auto& material : content.materials) {
        EXPECT_EQ(material->name, "abc");
    }
}

TEST(HostileFiles, RepeatedMeshMatricesEachMoveTheVerticesReadBeforeThem) {
    // 3000 vertices, each followed by a matrix that moves the file's x by 1: vertex i goes
    // through the 3000 - i matrices after it. One pass over the vertices, not one per matrix.
    Chunk mesh(0x4100);
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        mesh.add(Chunk(0x4110).u16(1).floats({0, 0, 0}));
        mesh.add(Chunk(0x4160).floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}));
    }
    Chunk object(0x4000);
    object.str("Moved").add(mesh);
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, placedFile({object}, {"Moved"})));
    const std::vector<Vertex>& vertices = content.meshes[0]->vertices;
    ASSERT_EQ(vertices.size(), static_cast<size_t>(count));
    EXPECT_FLOAT_EQ(vertices[0].position.x, -1.0f * count);
    EXPECT_FLOAT_EQ(vertices[count - 1].position.x, -1.0f);
    EXPECT_FLOAT_EQ(vertices[count / 2].position.x, -1.0f * (count - count / 2));
}

TEST(HostileFiles, HeadersOfOneNameEachMakeOneNode) {
    // 5000 light node headers naming one light that each give it a parent: the first selects the
    // light, every later one finds no parentless node of that name and makes a dummy.
    Chunk keyframer(make3ds::kKeyframer);
    for (int i = 0; i < 5000; ++i) {
        keyframer.add(make3ds::node(
            {.tag = 0xB005, .id = static_cast<std::int16_t>(i + 1), .name = "Lamp", .parent = 0}));
    }
    Chunk editor(make3ds::kEditor);
    editor.add(make3ds::lightObject({.name = "Lamp"}));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    EXPECT_EQ(content.lights[0]->nodeId, 1);
    EXPECT_EQ(content.dummies.size(), 4999u);
}

}  // namespace
