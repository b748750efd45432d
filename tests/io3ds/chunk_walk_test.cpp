// The walk over chunks: declared lengths, unknown ids, short and over-long handlers, bad headers
// and cut files.

#include <gtest/gtest.h>

#include "core/log.h"
#include "io3ds/scene_loader.h"
#include "load_bytes.h"

namespace {

using make3ds::Chunk;
using namespace io3ds_test;

Chunk namedMaterial(const std::string& name) {
    return make3ds::material({.name = name});
}

TEST(ChunkWalk, EmptyMainChunksLoadAsEmptyScenes) {
    const std::string cases[] = {
        Chunk(0x4D4D).bytes(),                                         // a main chunk of length 6
        Chunk(0x4D4D).forceLength(0).add(namedMaterial("M")).bytes(),  // main chunk of length 0
    };
    for (const std::string& bytes : cases) {
        SceneContent content;
        EXPECT_TRUE(loadBytes(content, bytes));
        EXPECT_TRUE(content.materials.empty());
        EXPECT_TRUE(content.nodes.empty());
    }
}

// A file that does not start with the main chunk is refused with the box of a scene that cannot
// be loaded, and the reason beside it on standard error.
TEST(ChunkWalk, FilesThatAreNoSceneAreRefused) {
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"\xFF\xD8\xFF\xE0\x00\x10JFIF", "not a 3DS file (it starts with FF D8)"},  // a JPEG
        {"", "not a 3DS file (it is empty)"},
        {"\x4D", "not a 3DS file (it starts with 4D)"},  // shorter than a header
        {Chunk(0x3D3D).add(namedMaterial("M")).bytes(), "not a 3DS file (it starts with 3D 3D)"},
    };
    testing_support::startHeadlessPlatform();
    for (const auto& refused : cases) {
        testing_support::MessageBoxCapture boxes;
        const std::string path = tempPath("foreign.3ds");
        make3ds::writeFile(path, refused.bytes);
        SceneContent content;
        ResourceCache textures;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load3ds(content, path, 0.1f, textures));
        const std::string errors = testing::internal::GetCapturedStderr();
        std::filesystem::remove(path);
        EXPECT_NE(errors.find("nuppeliko: " + path + ": " + refused.reason + "\n"),
                  std::string::npos)
            << errors;
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "3DS file " + path + " not found!");
        EXPECT_TRUE(content.materials.empty());
    }
}

TEST(ChunkWalk, MissingFileIsReported) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture boxes;
    SceneContent content;
    ResourceCache textures;
    EXPECT_FALSE(load3ds(content, "/nonexistent/scene.3ds", 0.1f, textures));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes.boxes()[0].text, "3DS file /nonexistent/scene.3ds not found!");
}

TEST(ChunkWalk, UnknownChunksAreSkippedWithEverythingInside) {
    SceneContent content;
    Chunk unknown(0x1234);
    unknown.add(namedMaterial("Hidden"));
    ASSERT_TRUE(loadBytes(content, editorFile({unknown, namedMaterial("Seen")})));
    ASSERT_EQ(content.materials.size(), 1u);
    EXPECT_EQ(content.materials[0]->name, "Seen");
}

TEST(ChunkWalk, TheWalkResumesAtEachChunksDeclaredEnd) {
    // A spotlight handler reads 20 bytes and ignores the sub-chunk after them; an attenuation
    // chunk of length 6 makes its handler read 4 bytes past it. Neither disturbs the chunks after.
    Chunk light(0x4600);
    light.floats({0, 0, 0});
    light.add(Chunk(0x4610).floats({1, 2, 3, 10, 20}).add(Chunk(0x4659).f32(999)));
    light.add(Chunk(0x4625));
    light.add(Chunk(0x4659).f32(50));
    Chunk object(0x4000);
    object.str("Lamp").add(light);
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, editorFile({object, namedMaterial("After")})));
    ASSERT_EQ(content.lights.size(), 1u);
    const Light& lamp = *content.lights[0];
    EXPECT_TRUE(lamp.spot);
    EXPECT_FLOAT_EQ(lamp.hotspot, 10.0f);
    EXPECT_FLOAT_EQ(lamp.falloff, 20.0f);
    EXPECT_FLOAT_EQ(lamp.innerRange, 5.0f) << "50, scaled by 0.1 after loading";
    ASSERT_EQ(content.materials.size(), 1u);
    EXPECT_EQ(content.materials[0]->name, "After");
}

TEST(ChunkWalk, BadLengthsEndOnlyTheirOwnLevel) {
    // A header of length 0 inside the editor chunk ends the editor walk; the main walk goes on.
    Chunk editor(0x3D3D);
    editor.add(namedMaterial("First")).add(Chunk(0x1111).forceLength(0));
    editor.add(namedMaterial("Lost"));
    Chunk keyframer(0xB000);
    keyframer.add(make3ds::segment(0, 50));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    ASSERT_EQ(content.materials.size(), 1u);
    EXPECT_EQ(content.materials[0]->name, "First");
    EXPECT_FLOAT_EQ(content.endFrame, 50.0f);

    // A chunk that claims more than its parent holds ends the parent's walk after it; the walk
    // above goes on at the parent's declared end.
    Chunk greedy(0x3D3D);
    greedy.add(Chunk(0x1234).forceLength(1000)).add(namedMaterial("Swallowed"));
    SceneContent second;
    ASSERT_TRUE(loadBytes(second, make3ds::mainChunk({greedy, keyframer}).bytes()));
    EXPECT_TRUE(second.materials.empty());
    EXPECT_FLOAT_EQ(second.endFrame, 50.0f);
}

TEST(ChunkWalk, BytesAfterTheMainChunkAreIgnored) {
    const std::string bytes =
        editorFile({namedMaterial("In")}) + Chunk(0x3D3D).add(namedMaterial("Out")).bytes();
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, bytes));
    ASSERT_EQ(content.materials.size(), 1u);
    EXPECT_EQ(content.materials[0]->name, "In");
}

TEST(ChunkWalk, TruncatedFilesKeepWhatWasRead) {
    const std::string whole = editorFile({make3ds::meshObject({
        .name = "Box",
        .vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
        .faces = {{0, 1, 2}},
        .groups = {{"None", {0}}},
    })});
    // Cut in the middle of the second vertex.
    const size_t cut = whole.find("Box") + 4 + 6 + 6 + 2 + 12 + 5;
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, whole.substr(0, cut)));
    ASSERT_EQ(content.meshes.size(), 1u);
    ASSERT_EQ(content.meshes[0]->vertices.size(), 1u);
    EXPECT_FLOAT_EQ(content.meshes[0]->vertices[0].position.y, 0.3f);
    EXPECT_TRUE(content.meshes[0]->faces.empty());
}

TEST(ChunkWalk, StringsEndAtTheirZeroOrAtTheEndOfTheData) {
    // An object name that runs to the end of the file without its 0 byte.
    const std::string bytes = Chunk(0x4D4D).forceLength(100).bytes() +
                              Chunk(0x4000).forceLength(90).bytes() + "Unterminated";
    testing_support::startHeadlessPlatform();
    const std::string path = tempPath("unterminated.3ds");
    make3ds::writeFile(path, bytes);
    SceneContent content;
    ResourceCache textures;
    SceneLoader loader(content, 0.1f, textures);
    ASSERT_TRUE(loader.load(path));
    std::filesystem::remove(path);
    EXPECT_EQ(loader.currentName, "Unterminated");

    // Names have no length limit, also not in the log lines.
    const std::string longName(100000, 'n');
    SceneContent named;
    ASSERT_TRUE(loadBytes(named, editorFile({make3ds::cameraObject({.name = longName})})));
    ASSERT_EQ(named.cameras.size(), 1u);
    EXPECT_EQ(named.cameras[0]->name, longName);
}

TEST(ChunkWalk, ReadVectorScalesAndSwapsTheLastTwoComponents) {
    SceneContent content;
    ResourceCache textures;
    SceneLoader loader(content, 0.1f, textures);
    const std::string bytes = Chunk(0).floats({1, 2, 3}).bytes().substr(6);
    loader.reader.setData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const Vector3 v = loader.readVector();
    EXPECT_FLOAT_EQ(v.x, 0.1f);
    EXPECT_FLOAT_EQ(v.y, 0.3f);
    EXPECT_FLOAT_EQ(v.z, 0.2f);
}

TEST(ChunkWalk, DeeplyNestedChunksDoNotExhaustTheStack) {
    // 200000 editor chunks each inside the one before, built back to front.
    const int levels = 200000;
    std::string bytes;
    bytes.reserve(levels * 6 + 64);
    std::string tail = namedMaterial("Deep").bytes();
    std::string out;
    // Headers front to back: level i holds 6 * (levels - i) header bytes plus the tail.
    for (int i = 0; i < levels; ++i) {
        const std::uint32_t length = 6u * static_cast<std::uint32_t>(levels - i) + tail.size();
        out += Chunk(i == 0 ? 0x4D4D : 0x3D3D).forceLength(length).bytes();
    }
    out += tail;
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, out));
    EXPECT_TRUE(content.materials.empty()) << "too deep to be a real scene";
}

}  // namespace
