// nuppeliko-inspect on hand-built files and on the corpus: exit status, messages, and the JSON
// the people who make productions read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gltf/load_gltf.h"
#include "makegltf/fixtures.h"
#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "scene_files.h"
#include "support/headless.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;
using testing_support::programPath;
using testing_support::runProcess;

// Runs nuppeliko-inspect as a child process on files the tests write or find in a corpus, and
// checks its exit status, standard output and standard error. The codes expected are 0 for a
// described file, 1 for a file that fails to load and 2 for a usage error. The JSON is compared as
// text, not parsed, so expected parts carry the program's exact spacing, line breaks and number
// formatting. For the glTF corpus the same file is also loaded in this process, and the reader's
// verdict decides what the program must report.
testing_support::ProcessResult inspect(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {programPath("nuppeliko-inspect")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProcess(argv);
}

// Brackets and braces balance outside strings, and the text is one value.
bool balanced(const std::string& json) {
    // The closing characters still owed, innermost last: {"a": [1]} pushes '}' then ']', and takes
    // them off in the reverse order.
    std::vector<char> open;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            // Brackets inside a string are text and must not reach the stack.
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            // empty() is asked first, since back() on an empty vector is undefined. A closer of
            // the wrong kind, as in [}, fails here too.
            if (open.empty() || open.back() != c) {
                return false;
            }
            open.pop_back();
        }
    }
    // An unclosed bracket or string fails, as does empty text. The text must start with '{' at
    // once, with no white space before it.
    return open.empty() && !inString && !json.empty() && json.front() == '{';
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The bytes of a 3DS file with a textured box whose node is a child of the camera's node. The
// camera goes from y = -50 at frame 0 to y = -100 at frame 100, so it is at -75 at frame 50. A
// tenth of that on the engine's z axis is the -7.5 expected in the JSON.
std::string cubeFile(const std::string& textureName) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Camera01"};
    camera.tracks = {make3ds::track(0xB020, {Key{.values = {0, -50, 0}},
                                             Key{.frame = 100, .values = {0, -100, 0}}}),
                     make3ds::track(0xB024, {Key{.values = {10}}})};
    NodeDesc target{.tag = 0xB004, .id = 1, .name = "Camera01"};
    NodeDesc cube{.id = 2, .name = "Cube", .parent = 0};
    return sceneFile({make3ds::material({.name = "Wood", .textureMap = textureName}),
                      make3ds::meshObject(make3ds::box("Cube", 10, "Wood")),
                      make3ds::cameraObject({.name = "Camera01"})},
                     {camera, target, cube});
}

// The cube has no tracks of its own, so at frame 0 it sits where its parent, the camera, does: the
// transform's last row is (0, 0, -5, 1), from the file's y of -50. The file's roll of 10 is
// expected as -10. The 24 vertices are four for each of the box's six sides, and the 12 faces two
// for each.
TEST(Inspect, DescribesAFixtureAndItsFrames) {
    const std::string path = dataFolder().write("inspected.3ds", cubeFile("absent.png"));
    const auto result = inspect({"--frames", "0,50", "--ignore-missing-textures", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A missing texture that is ignored is reported in the JSON only, not on standard error.
    EXPECT_EQ(result.err, "");
    const std::string& json = result.out;
    EXPECT_TRUE(balanced(json)) << json;
    for (const char* part : {
             "\"segment\": {",
             "\"endFrame\": 100",
             "\"name\": \"Wood\"",
             "\"textureMap\": \"absent.png\"",
             "\"texture\": \"absent.png\"",
             "\"missingTextures\": [\n    \"absent.png\"\n  ]",
             "\"vertexCount\": 24",
             "\"faceCount\": 12",
             "\"srcBlend\": 5",
             "\"colorOp\": 4",
             "\"mesh\": \"Cube\"",
             "\"kind\": \"camera\"",
             "\"kind\": \"cameraTarget\"",
             "\"parentId\": 0",
             "\"frame\": 50",
             "\"roll\": -10",
             "\"transform\": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1]",
             "\"position\": [0, 0, -7.5",
         }) {
        EXPECT_TRUE(contains(json, part)) << part << "\n" << json;
    }
}

TEST(Inspect, UsageErrorsAndLoadFailures) {
    // Asked for, the help is a success on standard output; the usage text after a mistake goes to
    // standard error with status 2.
    const auto help = inspect({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "\"renderMaterials\"")) << "the format is documented";
    // In turn: no file, an option without its value, frames that are not numbers or not finite, an
    // unknown option, and two files. None of the named files is written here, so status 2 rather
    // than 1 shows that the arguments are judged before a file is opened.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"--frames"},
                                               {"--frames", "1,x", "a.3ds"},
                                               {"--frames", "0,nan", "a.3ds"},
                                               {"--frames", "inf", "a.3ds"},
                                               {"--what", "a.3ds"},
                                               {"a", "b"}}) {
        const auto result = inspect(arguments);
        // The empty argument list has no first element to print.
        EXPECT_EQ(result.exitCode, 2) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_TRUE(contains(result.err, "Usage:"));
    }
    // The path as it was written, and why it cannot be read.
    for (const std::string& path :
         {dataFolder().prefix() + "nothing.3ds", std::string("/nuppeliko-nothing.3ds")}) {
        const auto absent = inspect({path});
        EXPECT_EQ(absent.exitCode, 1);
        EXPECT_EQ(absent.out, "");
        EXPECT_EQ(absent.err, "nuppeliko: " + path +
                                  ": No such file or directory\nError!: 3DS file " + path +
                                  " not found!\n");
    }
    const std::string path = dataFolder().write("untextured.3ds", cubeFile("gone.png"));
    // Without --ignore-missing-textures the same kind of file fails. The message names the texture
    // in the folder of the 3DS file, not in the working directory.
    const auto missing = inspect({path});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(
        contains(missing.err, "Could not found texturemap: " + dataFolder().prefix() + "gone.png"))
        << missing.err;
}

// A chain of `depth` dummy nodes, each the child of the one before.
std::string chainFile(int depth) {
    std::vector<NodeDesc> nodes;
    for (int i = 0; i < depth; ++i) {
        // The first node's parent is -1, which means none. Ids are 16 bits wide, so a depth up to
        // 32768 keeps them from wrapping. As every node has the same name, the instance name tells
        // them apart.
        nodes.push_back(NodeDesc{.tag = 0xB002,
                                 .id = static_cast<std::int16_t>(i),
                                 .name = "$$$DUMMY",
                                 .parent = static_cast<std::int16_t>(i - 1),
                                 .instance = "n" + std::to_string(i)});
    }
    return sceneFile({}, nodes);
}

TEST(Inspect, DeepHierarchiesCostTheirNodesNotTheirDepthSquared) {
    // Indented two spaces per level without end, 10 000 levels would take hundreds of megabytes.
    double bytesPerNode[2] = {};
    // The depths differ tenfold. With output in proportion to the nodes, the bytes per node stay
    // about the same; with indentation that grows at each level, they would grow nearly tenfold
    // too.
    const int depths[2] = {1000, 10000};
    for (int i = 0; i < 2; ++i) {
        const std::string path =
            dataFolder().write("chain" + std::to_string(depths[i]) + ".3ds", chainFile(depths[i]));
        const auto result = inspect({"--frames", "0", path});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ASSERT_TRUE(balanced(result.out));
        EXPECT_TRUE(contains(result.out, "\"kind\": \"dummy\"")) << result.out.substr(0, 2000);
        // The deepest node, 999 or 9999, must be there: output cut short at some depth would pass
        // the size checks below.
        EXPECT_TRUE(contains(result.out, "\"nodeId\": " + std::to_string(depths[i] - 1)));
        bytesPerNode[i] = static_cast<double>(result.out.size()) / depths[i];
    }
    // The tenth allowed leaves room for longer ids and names, such as n9999 beside n999.
    EXPECT_LT(bytesPerNode[1], bytesPerNode[0] * 1.1) << bytesPerNode[0] << " " << bytesPerNode[1];
    // The ratio alone would accept output that is large at both depths. This keeps 10 000 nodes
    // under 10 megabytes.
    EXPECT_LT(bytesPerNode[1], 1000.0);
}

TEST(Inspect, EveryCorpusFileWithOnlyItsAbsentTexturesMissing) {
    const fs::path corpus = fs::path(NUPPELIKO_CORPUS) / "3ds";
    // The corpus is optional: without its index the test is skipped, not failed.
    if (!fs::exists(corpus / "INDEX.tsv")) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    std::ifstream index(corpus / "INDEX.tsv");
    std::string line;
    // The first line holds the column names.
    std::getline(index, line);
    while (std::getline(index, line)) {
        std::stringstream fields(line);
        std::string file, column;
        // The file name is taken off first, so columns counts from the field after it:
        // columns.at(1) is the third field of the line and columns.at(10) the twelfth. at() throws
        // on a line that is too short, where [] would read past the end.
        std::getline(fields, file, '\t');
        std::vector<std::string> columns;
        while (std::getline(fields, column, '\t')) {
            columns.push_back(column);
        }
        const std::string& present = columns.at(10);  // maps_present
        SCOPED_TRACE(file);
        const auto result = inspect(
            {"--frames", "0,15,1000", "--ignore-missing-textures", (corpus / file).string()});
        // 0x4D4D is the id of a 3DS file's main chunk. A file that starts with another one must be
        // refused with a message, and has no JSON to check.
        if (columns.at(1) != "0x4D4D") {  // first_chunk: refused
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(": not a 3DS file ("), std::string::npos) << result.err;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(balanced(result.out));
        // Each map the index calls missing is listed, and no other.
        std::stringstream maps(present);
        std::string entry;
        int missingCount = 0;
        // Entries are name=state, separated by '|'. One without '=' names no map and is passed
        // over.
        while (std::getline(maps, entry, '|')) {
            const auto equals = entry.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            const std::string name = entry.substr(0, equals);
            // Only the seven characters after '=' are compared, so text may follow "missing" in
            // the index.
            const bool absent = entry.compare(equals + 1, 7, "missing") == 0;
            missingCount += absent ? 1 : 0;
            if (absent) {
                // The first name in the list follows the opening bracket; a later one is found by
                // its indentation of four spaces.
                EXPECT_TRUE(contains(result.out, "\"missingTextures\": [\n    \"" + name) ||
                            contains(result.out, "    \"" + name + "\""))
                    << name;
            }
        }
        const auto listStart = result.out.find("\"missingTextures\": [");
        ASSERT_NE(listStart, std::string::npos);
        // Names in the list are strings and hold no nested array, so the first ']' after the start
        // is taken as its end.
        const auto listEnd = result.out.find(']', listStart);
        const std::string list = result.out.substr(listStart, listEnd - listStart);
        // Each name has two quotes, and so does the key "missingTextures", which the - 1 takes
        // off: two missing maps give 6 / 2 - 1 = 2. Together with the search for each name this
        // rules out extra entries.
        EXPECT_EQ(std::count(list.begin(), list.end(), '"') / 2 - 1, missingCount) << list;
    }
}

// The glTF fixture written into the test folder; its path.
std::string gltfFixture(const std::string& fileName) {
    const makegltf::WriteResult result =
        makegltf::writeFixture(fileName, dataFolder().root.string());
    // EXPECT, not ASSERT: ASSERT returns without a value, which a function returning a string
    // cannot do. After a failure the path is still returned and the caller goes on.
    EXPECT_TRUE(result) << result.error;
    return result.path;
}

TEST(InspectGltf, DescribesTheFixturesAndEvaluatesThemInSeconds) {
    // The arguments come before the file's path, which the loop adds last. Every part must occur
    // somewhere in the output, in no set order.
    struct Case {
        const char* file;
        std::vector<std::string> arguments;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        // Spinner: 75 degrees about +Y at t = 1, the negated rotation of the engine's axes;
        // Parent at (2, 0, 0) carries it to (4, 0, 0); Curve's spline gives (1, 2.5, 0).
        {"hierarchy.gltf",
         {"--frames", "1"},
         {"\"format\": \"glTF\"", "\"duration\": 2", "\"vertexCount\": 24", "\"triangleCount\": 12",
          "\"material\": null", "\"name\": \"Motion\"", "\"path\": \"rotation\"",
          "\"interpolation\": \"CUBICSPLINE\"", "\"keys\": 3", "\"warnings\": []", "\"time\": 1",
          "\"transform\": [0.258819044, 0, 0.965925813, 0, 0, 1, 0, 0, -0.965925813, 0, "
          "0.258819044, 0, 4, 0, 0, 1]",
          "\"position\": [1, 2.5, 0]"}},
        // The seconds loop at the duration: 3 is 1.
        {"hierarchy.gltf", {"--frames", "3"}, {"\"position\": [1, 2.5, 0]"}},
        // Pulser's STEP scale from t = 1 and its place under Parent at (1.5, 0.5, 0) at 1.
        {"hierarchy.gltf",
         {"--frames", "1.5"},
         {"\"transform\": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 1, 0, 1]"}},
        {"cameras.gltf",
         {"--frames", "0"},
         {"\"name\": \"Glow\"", "\"emissiveFactor\": [1, 0.5, 0]", "\"type\": \"orthographic\"",
          "\"kind\": \"camera\"", "\"camera\": \"Lens\"",
          "\"node\": \"Camera\",\n          \"camera\": \"Lens\",\n          \"position\": [0, 0, "
          "-5],\n          \"direction\": [0, 0, 1]",
          "\"node\": \"Ortho\",\n          \"camera\": \"Flat\",\n          \"position\": [5, 0, "
          "0],\n          \"direction\": [-1, 0, 0]"}},
        {"lights.gltf",
         {"--frames", "0"},
         {"\"type\": \"spot\"", "\"intensity\": 20", "\"innerConeAngle\": 0.300000012",
          "\"kind\": \"light\"", "\"light\": \"Sun\",\n          \"position\": [0, 5, 0]"}},
        {"masked_quad.glb",
         {},
         {"\"alphaMode\": \"MASK\"", "\"doubleSided\": true", "\"metallic\": 0",
          "\"baseColorTexture\": \"HalfRed\"", "\"embedded\": true"}},
        // Node weights win over the mesh's; the animated ones at t = 1.5 are halfway.
        {"morph.gltf",
         {"--frames", "1.5"},
         {"\"morphTargets\": 2", "\"weights\": [0.5, 0.5]", "\"weights\": [0, 1]"}},
        {"skinned_strip.gltf",
         {},
         {"\"skinned\": true", "\"skin\": \"Skin\"", "\"kind\": \"joint\"",
          "\"joints\": [\n        \"Root\",\n        \"Bend\"\n      ]"}},
        // The lines are not drawn: four primitives and the reader's warning.
        {"strip_fan.gltf",
         {},
         {"\"warnings\": [\n    \"mesh 0 primitive 4: points and lines are not drawn\"\n  ]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(gltfFixture(c.file));
        const auto result = inspect(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(balanced(result.out)) << result.out;
        for (const std::string& part : c.parts) {
            EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
        }
    }
    // Each '{' opens one object, so the sum counts objects. The 4 stands for the primitives that
    // are drawn; an object for the skipped lines would make the total one too many.
    const auto shapes = inspect({gltfFixture("strip_fan.gltf")});
    EXPECT_EQ(std::count(shapes.out.begin(), shapes.out.end(), '{'), 1 + 1 + 4 + 1) << shapes.out;
    // No 3DS members in a glTF description.
    EXPECT_FALSE(contains(shapes.out, "\"segment\"")) << shapes.out;
    EXPECT_FALSE(contains(shapes.out, "\"renderMaterials\"")) << shapes.out;
}

TEST(InspectGltf, MissingImagesAndRefusals) {
    const std::string gltf = gltfFixture("hierarchy.gltf");
    const fs::path dir = fs::path(gltf).parent_path();
    // A copy whose image is a file that is not there.
    std::ifstream in(gltf);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function named text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last '}' closes the root object, so the text put before it becomes one more member of
    // the root.
    const auto images = text.rfind('}');
    text.insert(images, ", \"images\": [{\"uri\": \"absent.png\"}]");
    const std::string withImage = (dir / "with_image.gltf").string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program reads it.
    std::ofstream(withImage) << text;
    const auto missing = inspect({withImage});
    EXPECT_EQ(missing.exitCode, 1);
    // Nothing of the description may be printed before the load fails.
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(contains(missing.err, "absent.png")) << missing.err;
    const auto ignored = inspect({"--ignore-missing-textures", withImage});
    ASSERT_EQ(ignored.exitCode, 0) << ignored.err;
    EXPECT_TRUE(contains(ignored.out, "\"missingTextures\": [\n    \"absent.png\"\n  ]"))
        << ignored.out;

    const std::string broken = (dir / "broken.glb").string();
    // The first four bytes are the magic of a binary glTF, but text stands where the version and
    // length belong.
    std::ofstream(broken) << "glTF but not really";
    const auto refused = inspect({broken});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(contains(refused.err, broken)) << refused.err;
}

// What the reader itself makes of the file: "" when it loads, else its message.
std::string readerVerdict(const std::string& file) {
    testing_support::startHeadlessPlatform();
    gfx::DisplayMode mode;
    mode.width = 64;
    mode.height = 48;
    gfx::NullDevice device(mode);
    // Locals are destroyed in reverse order: content goes before the cache, and the cache before
    // the device it was given a pointer to.
    ResourceCache textures;
    textures.setDevice(&device);
    GltfContent content;
    // Matches the --ignore-missing-textures that the corpus test gives the program; otherwise the
    // two could disagree over an absent image.
    content.ignoreMissingTextures = true;
    // Has to exist before loadGltf runs, to catch the messages of a refusal.
    testing_support::MessageBoxCapture capture;
    if (loadGltf(content, file, textures)) {
        return "";
    }
    const auto texts = capture.texts();
    // A refusal without a message must not return "", which stands for a file that loads.
    return texts.empty() ? "refused without a message" : texts.front();
}

TEST(InspectGltf, EveryCorpusFileIsDescribedOrRefusedAsTheReaderDecides) {
    const fs::path corpus = fs::path(NUPPELIKO_CORPUS) / "gltf";
    if (!fs::exists(corpus / "INDEX.tsv")) {
        GTEST_SKIP() << "no glTF corpus at " << corpus;
    }
    std::ifstream index(corpus / "INDEX.tsv");
    std::string line;
    std::getline(index, line);
    size_t described = 0, refused = 0;
    while (std::getline(index, line)) {
        // The file name is the text before the first tab, or the whole line if it has none.
        const std::string file = (corpus / line.substr(0, line.find('\t'))).string();
        SCOPED_TRACE(file);
        const std::string verdict = readerVerdict(file);
        const auto result = inspect({"--frames", "0,0.7,1000", "--ignore-missing-textures", file});
        if (verdict.empty()) {
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(balanced(result.out));
            EXPECT_TRUE(contains(result.out, "\"format\": \"glTF\""));
            ++described;
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            // The program must give the reader's own message, not merely fail as well.
            EXPECT_TRUE(contains(result.err, verdict)) << verdict << "\n" << result.err;
            ++refused;
        }
    }
    // Both outcomes must have occurred, or one branch above was never tested.
    EXPECT_GT(described, 0u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
