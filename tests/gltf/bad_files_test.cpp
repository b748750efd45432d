// Files that are not glTF 2.0 as the engine reads it: each refused with one box that names the
// file and says why, before anything out of proportion to the file is allocated.

#include <gtest/gtest.h>

#include "gltf_fixture.h"

namespace {

using namespace gltf_test;

// Feeds broken glTF and GLB files to the loader and checks that each load fails with exactly one
// message box giving the expected reason. Most files are rows of a table: a label, the whole file
// as a string, and the reason. Small helpers put the JSON together from fragments, so a row shows
// little more than the part that is wrong. loadText() runs each file into a fresh Load, whose `ok`
// and `boxes` hold the outcome. Separate tests cover a small file that would unfold into
// gigabytes, and damaged GLB containers.
const std::string kTriangle = bytesOf(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}) +
                              bytesOf(std::vector<std::uint16_t>{0, 1, 5});

// A file with one buffer (the triangle, then indices 0 1 5), views over its parts and the
// members given.
std::string withBuffer(const std::string& members) {
    // The lengths 42, 36 and 6 are written out and must follow kTriangle if it changes. A comma
    // comes before `members`, so the argument must hold at least one member, without a comma at
    // either end.
    return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":42,"uri":")" +
           dataUri(kTriangle) + R"("}],"bufferViews":[{"buffer":0,"byteLength":36},
           {"buffer":0,"byteOffset":36,"byteLength":6}],)" +
           members + "}";
}

// Three VEC3 of floats are 36 bytes and fill buffer view 0 exactly, so any extra offset runs past
// it. Used as an animation output it holds 9 values, where two translation keys need 6.
const std::string kPosition = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";

std::string mesh(const std::string& primitive) {
    // The result is a bare member without enclosing braces, ready to be joined to others. The
    // argument is the complete JSON object of the single primitive.
    return R"("meshes":[{"primitives":[)" + primitive + "]}]";
}

// Both tables in the tests below use this type. `what` is printed when a check fails, and `text`
// is a std::string because GLB files contain zero bytes.
struct Case {
    const char* what;
    std::string text;
    std::string reason;  // the part of the box after the file's name
};

TEST(GltfBadFiles, EachIsRefusedWithItsReason) {
    // This opens the JSON object and ends in a comma, so every row that uses it has to add a
    // member and the closing brace.
    const std::string asset = R"({"asset":{"version":"2.0"},)";
    // The numbers in the reasons follow from the rows. The colon is expected at column 14 because
    // two spaces, a brace, the nine characters of "version" in quotes and a space come before it.
    // With a stride of 16, three VEC2 end at 2 * 16 + 8 = 40, past the view's 36 bytes. The sparse
    // index at byte 4 of view 1 is the third one, 5. Read as key times, the floats of kTriangle
    // start 0, 0, 0 and so do not increase, whereas from byte 8 two of them read 0, 1, which are
    // valid keys.
    const Case cases[] = {
        {"not JSON", "{\"asset\":\n  {\"version\" \"2.0\"}}",
         "JSON line 2, column 14: ':' was expected after the member name"},
        {"JSON nested too deep", std::string(65, '[') + std::string(65, ']'),
         "JSON line 1, column 65: nested more than 64 deep"},
        {"not an object", "[]", "the JSON text is not an object"},
        {"a byte order mark", "\xEF\xBB\xBF{}", "the JSON text starts with a byte order mark"},
        {"no asset", "{}", "asset is missing"},
        {"glTF 1", R"({"asset":{"version":"1.0"}})", "asset.version 1.0 is not glTF 2.x"},
        {"a newer minVersion", R"({"asset":{"version":"2.0","minVersion":"2.1"}})",
         "asset.minVersion 2.1 is newer than glTF 2.0"},
        {"a required extension", asset + R"("extensionsRequired":["KHR_draco_mesh_compression"]})",
         "it requires the extension KHR_draco_mesh_compression, which is not supported"},
        {"a view past its buffer",
         asset + R"("buffers":[{"byteLength":4,"uri":"data:;base64,AAAAAA=="}],
            "bufferViews":[{"buffer":0,"byteOffset":2,"byteLength":4}]})",
         "buffer view 0: it reads past the end of buffer 0"},
        {"a buffer shorter than its byteLength",
         asset + R"("buffers":[{"byteLength":5,"uri":"data:;base64,AAAAAA=="}]})",
         "buffer 0: it holds 4 bytes, fewer than its byteLength 5"},
        {"bad base64", asset + R"("buffers":[{"byteLength":1,"uri":"data:;base64,A*=="}]})",
         "buffer 0: a data: URI with a character that is not base64"},
        {"a file outside the folder", asset + R"("buffers":[{"byteLength":1,"uri":"../x.bin"}]})",
         "buffer 0: the URI ../x.bin leaves the glTF file's folder"},
        {"an absolute path", asset + R"("buffers":[{"byteLength":1,"uri":"/etc/passwd"}]})",
         "buffer 0: the URI /etc/passwd is an absolute path"},
        {"a web address", asset + R"("buffers":[{"byteLength":1,"uri":"http://a/b.bin"}]})",
         "buffer 0: the URI http://a/b.bin is not a file beside the glTF file"},
        {"a missing buffer file", asset + R"("buffers":[{"byteLength":1,"uri":"absent.bin"}]})",
         "buffer 0: its file absent.bin cannot be read"},
        {"an accessor past its view",
         withBuffer(R"("accessors":[{"bufferView":0,"byteOffset":4,"componentType":5126,
            "count":3,"type":"VEC3"}])"),
         "accessor 0: it reads past the end of buffer view 0"},
        {"a stride past its view",
         asset + R"("buffers":[{"byteLength":42,"uri":")" + dataUri(kTriangle) +
             R"("}],"bufferViews":[{"buffer":0,"byteLength":36,"byteStride":16}],
            "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC2"}],)" +
             mesh(R"({"attributes":{"POSITION":0}})") + "}",
         "accessor 0: it reads past the end of buffer view 0"},
        {"a huge count in a small file",
         asset + R"("accessors":[{"componentType":5126,"count":2147483648,"type":"VEC3"}],)" +
             mesh(R"({"attributes":{"POSITION":0}})") + "}",
         "accessor 0: the file asks for far more data than it holds"},
        {"component type 5124",
         asset + R"("accessors":[{"componentType":5124,"count":1,"type":"SCALAR"}]})",
         "accessor 0: componentType 5124 is not a glTF 2.0 component type"},
        {"a sparse index past the count",
         withBuffer(R"("accessors":[{"componentType":5126,"count":2,"type":"VEC3",
            "sparse":{"count":1,"indices":{"bufferView":1,"byteOffset":4,"componentType":5123},
            "values":{"bufferView":0}}}],)" +
                    mesh(R"({"attributes":{"POSITION":0}})")),
         "accessor 0: sparse index 5 is past its count 2"},
        {"an index past the vertices",
         withBuffer(R"("accessors":[)" + kPosition + R"(,{"bufferView":1,"componentType":5123,
            "count":3,"type":"SCALAR"}],)" +
                    mesh(R"({"attributes":{"POSITION":0},"indices":1})")),
         "mesh 0: index 5 is past the 3 vertices"},
        {"a mode past 6",
         withBuffer(R"("accessors":[)" + kPosition + "]," +
                    mesh(R"({"attributes":{"POSITION":0},"mode":7})")),
         "mesh 0: mode 7 is not a glTF mode"},
        {"attributes of another count",
         withBuffer(R"("accessors":[)" + kPosition + R"(,{"bufferView":0,"componentType":5126,
            "count":2,"type":"VEC3"}],)" +
                    mesh(R"({"attributes":{"POSITION":0,"NORMAL":1}})")),
         "mesh 0: NORMAL has 2 elements, POSITION 3"},
        {"a node its own ancestor", asset + R"("nodes":[{"children":[1]},{"children":[0]}]})",
         "node 0: it is its own ancestor"},
        {"a node with two parents", asset + R"("nodes":[{"children":[2]},{"children":[2]},{}]})",
         "node 2: it is the child of two nodes"},
        {"a child that does not exist", asset + R"("nodes":[{"children":[3]}]})",
         "node 0: children names a node that does not exist"},
        {"an infinite translation", asset + R"("nodes":[{"translation":[0,1e999,0]}]})",
         "node 0: translation holds a value that is not finite"},
        {"a rotation of three numbers", asset + R"("nodes":[{"rotation":[0,0,1]}]})",
         "node 0: rotation is not an array of 4 numbers"},
        {"a name that is a number", asset + R"("nodes":[{"name":7}]})",
         "node 0: name is not a string"},
        {"a mesh index out of range", asset + R"("nodes":[{"mesh":0}]})",
         "node 0: mesh names mesh 0, which does not exist"},
        {"a default scene that does not exist", asset + R"("scene":0})",
         "scene names scene 0, which does not exist"},
        {"key times going back",
         withBuffer(R"("accessors":[{"bufferView":0,"componentType":5126,"count":9,
            "type":"SCALAR"}],"nodes":[{}],"animations":[{"samplers":[{"input":0,"output":0}],
            "channels":[{"sampler":0,"target":{"node":0,"path":"scale"}}]}])"),
         "animation 0: its key times are not increasing"},
        {"outputs that do not match the keys",
         withBuffer(R"("accessors":[{"bufferView":0,"byteOffset":8,"componentType":5126,
            "count":2,"type":"SCALAR"},)" +
                    kPosition + R"(],"nodes":[{}],"animations":[{
            "samplers":[{"input":0,"output":1}],"channels":[{"sampler":0,"target":{"node":0,
            "path":"translation"}}]}])"),
         "animation 0: its output holds 9 values where its keys need 6"},
        {"an unknown interpolation",
         withBuffer(R"("accessors":[)" + kPosition + R"(],"animations":[{"samplers":[
            {"input":0,"output":0,"interpolation":"SMOOTH"}]}])"),
         "animation 0: interpolation SMOOTH is not a glTF interpolation"},
        {"a camera without its projection", asset + R"("cameras":[{"type":"perspective"}]})",
         "camera 0: it has no perspective member"},
        {"a texture of an image that does not exist", asset + R"("textures":[{"source":0}]})",
         "texture 0: source names image 0, which does not exist"},
        {"an unknown alpha mode", asset + R"("materials":[{"alphaMode":"GLASS"}]})",
         "material 0: alphaMode GLASS is not a glTF alpha mode"},
        {"an image that is not one", asset + R"("images":[{"uri":"data:image/png;base64,AAAA"}]})",
         "Could not found texturemap: "},
    };
    for (const Case& c : cases) {
        // A new Load for each row keeps the boxes of earlier rows out of the count.
        Load load;
        loadText(load, c.text, "bad.gltf");
        EXPECT_FALSE(load.ok) << c.what;
        // This has to be an ASSERT, since boxes[0] is read next. It also ends the whole test, so
        // the rows after a wrong count are not run, while the EXPECT checks let the loop go on.
        ASSERT_EQ(load.boxes.size(), 1u) << c.what;
        const std::string& box = load.boxes[0];
        // The row with the unreadable image expects a box that does not begin with the glTF file's
        // name. It is matched from the first character of the box; rfind with position 0 tests
        // only whether the string starts that way.
        if (c.reason.rfind("Could not found", 0) == 0) {
            EXPECT_EQ(box.rfind(c.reason, 0), 0u) << c.what << ": " << box;
        } else {
            // The file name, a colon and the reason must stand together, but may appear anywhere
            // in the box.
            EXPECT_NE(box.find("bad.gltf: " + c.reason), std::string::npos)
                << c.what << ": " << box;
        }
    }
}

TEST(GltfBadFiles, UnweldingManyTargetsIsPaidForBeforeItIsBuilt) {
    // One vertex, a strip of 200000 indices and 2000 morph targets, all in about 430 kB: without
    // normals each of the 600000 corners would copy every target, 14 GB.
    const std::string indices(200000 * 2, '\0');
    std::string targets;
    for (int i = 0; i < 2000; ++i) {
        // The comma goes before every entry but the first, which keeps the array valid JSON. All
        // targets name the same accessor, so each costs the file only about 15 characters.
        targets += std::string(i ? "," : "") + R"({"POSITION":0})";
    }
    // The position takes bytes 0 to 11 and the indices follow from byte 12. The two buffer views
    // below repeat these figures, so the order here must not change.
    const std::string bytes = bytesOf(std::vector<float>{0, 0, 0}) + indices;
    Load load;
    loadText(load,
             R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" +
                 std::to_string(bytes.size()) + R"(,"uri":")" + dataUri(bytes) + R"("}],
        "bufferViews":[{"buffer":0,"byteLength":12},
                       {"buffer":0,"byteOffset":12,"byteLength":400000}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"VEC3"},
                     {"bufferView":1,"componentType":5123,"count":200000,"type":"SCALAR"}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"mode":5,
                   "targets":[)" +
                 targets + "]}]}]}",
             "bad.gltf");
    EXPECT_FALSE(load.ok);
    ASSERT_EQ(load.boxes.size(), 1u);
    // The refusal has to come from an estimate made in advance; a loader that built the corners
    // first would need the gigabytes before it could report anything.
    EXPECT_NE(load.boxes[0].find("bad.gltf: mesh 0: the file asks for far more data than it holds"),
              std::string::npos)
        << load.boxes[0];
}

TEST(GltfBadFiles, BrokenGlbContainers) {
    const std::string good = glb(R"({"asset":{"version":"2.0"}})", "");
    // Overwrites one 32-bit word in a copy of the good file, so each row has a single thing wrong
    // with it. The bytes are taken as they lie in memory, which matches GLB's little-endian order
    // on a little-endian machine.
    auto withWord = [&](size_t at, std::uint32_t value) {
        std::string bytes = good;
        bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&value), 4));
        return bytes;
    };
    // The offsets follow the GLB layout: version at byte 4, total length at 8, then the first
    // chunk's length at 12 and its type at 16. Lengths of 999 and 4000 both exceed the real file
    // of a few dozen bytes. Cutting at 10 bytes ends the file inside the 12-byte header, halfway
    // through the length field.
    const Case cases[] = {
        {"version 1", withWord(4, 1), "GLB version 1 is not 2"},
        {"a wrong length", withWord(8, 999),
         "the GLB header gives a length of 999 bytes, the file has " + std::to_string(good.size())},
        {"a chunk past the end", withWord(12, 4000), "GLB chunk 0 runs past the end of the file"},
        {"no JSON chunk first", withWord(16, 0x004E4942u), "the first GLB chunk is not JSON"},
        {"a cut header", good.substr(0, 10), "the GLB header is cut short"},
    };
    for (const Case& c : cases) {
        Load load;
        loadText(load, c.text, "bad.glb");
        EXPECT_FALSE(load.ok) << c.what;
        ASSERT_EQ(load.boxes.size(), 1u) << c.what;
        // Every reason in this table follows the file's name, so one form of comparison is enough.
        EXPECT_NE(load.boxes[0].find("bad.glb: " + c.reason), std::string::npos)
            << c.what << ": " << load.boxes[0];
    }
}

}  // namespace
