// The writer on documents built here: the three buffer forms hold the same bytes, floats come
// back bit for bit through the binary and the JSON, strides and padding of integer attributes,
// and what a document that cannot be written reports.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "makegltf/gltf_writer.h"
#include "makegltf/json_text.h"
#include "makegltf/png_encoder.h"
#include "read_gltf.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace makegltf;

// Floats whose text is easy to get wrong: not exact in decimal, negative zero, subnormal, the
// largest and least normal, and one that needs all nine digits.
const std::vector<float> kAwkward = {0.1f,        -0.0f,       1e-45f,      FLT_MAX, FLT_MIN,
                                     0.33333334f, 16777216.0f, -123456.79f, 2.5f};

// The tests rely on the order of these calls: positions become accessor 0 and indices accessor 1,
// each with the view of the same number. The nine floats make three Vec3 positions, which match
// the indices 0, 1 and 2.
Document awkwardDocument() {
    Document doc;
    const int positions = doc.addFloats(AccessorType::Vec3, kAwkward, kArrayBuffer, MinMax::Yes);
    const int indices = doc.addIndices(ComponentType::UnsignedInt, {0, 1, 2});
    // The last argument puts these bytes into buffer 1, so each buffer form also has to deal with
    // a document of more than one buffer.
    doc.addView("second buffer", 0, 0, 1);
    doc.meshes.push_back(
        {.primitives = {{.attributes = {{"POSITION", positions}}, .indices = indices}}});
    // The name holds a quote, a backslash and a tab, which JSON text cannot carry unescaped. The
    // translation takes 0.1, 0.33333334 and -123456.79, values with no exact short decimal form.
    doc.nodes.push_back({.name = "quote \" backslash \\ tab \t end",
                         .translation = {{kAwkward[0], kAwkward[5], kAwkward[7]}},
                         .mesh = 0});
    doc.scenes.push_back({.nodes = {0}});
    doc.scene = 0;
    return doc;
}

// tinygltf holds JSON numbers as doubles, so the value is narrowed to a float first. The bytes are
// compared because == treats 0.0 and -0.0 as equal and would miss a lost sign.
bool sameBits(float a, double b) {
    const float back = static_cast<float>(b);
    return std::memcmp(&a, &back, sizeof a) == 0;
}

TEST(MakeGltfWriter, TheThreeBufferFormsHoldTheSameData) {
    gltf_test::TempDir dir;
    const Document doc = awkwardDocument();
    struct Form {
        BufferForm form;
        const char* fileName;
        const char* firstUri;  // how buffer 0 is named: a file, a data: URI or not at all
    };
    const Form forms[] = {{BufferForm::BinFile, "awkward.gltf", "awkward.bin"},
                          {BufferForm::DataUri, "inline.gltf", "data:application/octet-stream"},
                          {BufferForm::Glb, "binary.glb", ""}};
    // Each form adds its buffers here, so the comparison between forms can wait until all three
    // have been read back.
    std::vector<std::vector<unsigned char>> first, second;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.fileName);
        const WriteResult written = writeGltf(doc, dir.path() + "/" + form.fileName, form.form);
        ASSERT_TRUE(written) << written.error;
        tinygltf::Model model;
        std::string messages;
        ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
        ASSERT_EQ(model.buffers.size(), 2u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The empty prefix of the GLB form matches any URI, which is why that form gets its
        // own check below.
        EXPECT_EQ(model.buffers[0].uri.rfind(form.firstUri, 0), 0u) << model.buffers[0].uri;
        if (form.form == BufferForm::Glb) {
            EXPECT_TRUE(model.buffers[0].uri.empty());
            // A GLB has room for just one binary chunk, so the second buffer has to be embedded in
            // the JSON as a data URI.
            EXPECT_EQ(model.buffers[1].uri.rfind("data:", 0), 0u);
        }
        first.push_back(model.buffers[0].data);
        second.push_back(model.buffers[1].data);

        const std::vector<float> read = gltf_test::accessorFloats(model, 0);
        ASSERT_EQ(read.size(), kAwkward.size());
        // A bitwise comparison is needed here too, since the list contains negative zero.
        EXPECT_EQ(std::memcmp(read.data(), kAwkward.data(), read.size() * 4), 0);
        EXPECT_EQ(gltf_test::accessorIntegers(model, 1), (std::vector<std::uint32_t>{0, 1, 2}));
        EXPECT_EQ(model.nodes.at(0).name, "quote \" backslash \\ tab \t end");
        for (const std::string& problem : gltf_test::layoutProblems(model)) {
            ADD_FAILURE() << problem;
        }
    }
    EXPECT_EQ(first[0], first[1]);
    EXPECT_EQ(first[0], first[2]);
    EXPECT_EQ(second[0], second[1]);
    EXPECT_EQ(second[0], second[2]);
    EXPECT_EQ(std::string(second[0].begin(), second[0].end()), "second buffer");
    // Buffers after the first add their number to the document's stem, so two buffers never share
    // a file. The data URI form must leave no buffer file behind.
    EXPECT_TRUE(fs::exists(dir.path() + "/awkward_1.bin"));
    EXPECT_FALSE(fs::exists(dir.path() + "/inline.bin"));
}

// The accessor's limits and the node's translation are stored as JSON text and not in the binary
// buffer, so they show whether the printed digits are enough to restore each float.
TEST(MakeGltfWriter, FloatsInTheJsonReadBackBitForBit) {
    gltf_test::TempDir dir;
    const WriteResult written =
        writeGltf(awkwardDocument(), dir.path() + "/awkward.gltf", BufferForm::BinFile);
    ASSERT_TRUE(written) << written.error;
    tinygltf::Model model;
    std::string messages;
    ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
    const tinygltf::Accessor& positions = model.accessors.at(0);
    ASSERT_EQ(positions.minValues.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        float least = kAwkward[c], greatest = kAwkward[c];
        // The positions are flat, so component c is found at c, c + 3 and c + 6. For c = 1 these
        // are -0.0, FLT_MIN and -123456.79, giving the limits -123456.79 and FLT_MIN. The other
        // columns bring the subnormal and FLT_MAX into the limits.
        for (std::size_t i = c; i < kAwkward.size(); i += 3) {
            least = std::min(least, kAwkward[i]);
            greatest = std::max(greatest, kAwkward[i]);
        }
        EXPECT_TRUE(sameBits(least, positions.minValues[c])) << positions.minValues[c];
        EXPECT_TRUE(sameBits(greatest, positions.maxValues[c])) << positions.maxValues[c];
    }
    const std::vector<double>& translation = model.nodes.at(0).translation;
    ASSERT_EQ(translation.size(), 3u);
    EXPECT_TRUE(sameBits(kAwkward[0], translation[0]));
    EXPECT_TRUE(sameBits(kAwkward[5], translation[1]));
    EXPECT_TRUE(sameBits(kAwkward[7], translation[2]));
}

TEST(MakeGltfWriter, NumberTexts) {
    // Floats in this table are widened to double, and the formatter has to tell from the value
    // alone how many digits it needs. 0.1f widened is a different number from 0.1, so the first
    // gets nine significant digits and the second seventeen.
    const std::pair<double, const char*> cases[] = {
        {3, "3"},
        {-2, "-2"},
        {0.5f, "0.5"},
        {-0.0, "-0"},
        {0.1f, "0.100000001"},
        {1e-45f, "1.40129846e-45"},
        {FLT_MAX, "3.40282347e+38"},
        {4294967295.0, "4294967295"},  // a whole number beyond a float's digits
        {0.1, "0.10000000000000001"},  // not a float: all of a double's digits
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatNumber(value), text);
    }
}

// Covers two layouts whose stride differs from the element size: padded colour bytes and two
// attributes sharing one view. Both are read back through the stride, so wrong padding would show
// up as shifted values.
TEST(MakeGltfWriter, IntegerAttributesArePaddedToFourBytesAndNormalized) {
    gltf_test::TempDir dir;
    Document doc;
    const int positions =
        doc.addFloats(AccessorType::Vec3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, kArrayBuffer, MinMax::Yes);
    // Each colour is 3 bytes, one short of the 4-byte alignment that vertex attributes need, so
    // the stride is expected to be 4. The final argument marks the values as normalized.
    const int colors = doc.addIntegers(AccessorType::Vec3, ComponentType::UnsignedByte,
                                       {255, 0, 0, 0, 255, 0, 0, 0, 255}, true);
    // One vertex is a 12-byte Vec3 followed by an 8-byte Vec2. The stride is therefore 20, and the
    // second attribute starts at byte 12. The result holds one accessor index for each attribute,
    // in the order given.
    const std::vector<int> interleaved =
        doc.addInterleaved({{AccessorType::Vec3, {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                            {AccessorType::Vec2, {0, 0, 1, 0, 0, 1}}});
    doc.meshes.push_back({.primitives = {{.attributes = {{"POSITION", positions},
                                                         {"COLOR_0", colors},
                                                         {"TEXCOORD_0", interleaved[1]}}}}});
    doc.nodes.push_back({.mesh = 0});
    doc.scenes.push_back({.nodes = {0}});
    doc.scene = 0;
    const WriteResult written = writeGltf(doc, dir.path() + "/colors.glb", BufferForm::Glb);
    ASSERT_TRUE(written) << written.error;
    tinygltf::Model model;
    std::string messages;
    ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
    for (const std::string& problem : gltf_test::layoutProblems(model)) {
        ADD_FAILURE() << problem;
    }
    const tinygltf::Accessor& color = model.accessors.at(colors);
    EXPECT_TRUE(color.normalized);
    EXPECT_EQ(model.bufferViews.at(color.bufferView).byteStride, 4u);
    // The nine values come back without the padding bytes because accessorIntegers steps by the
    // stride but copies only 3 bytes of each element.
    EXPECT_EQ(gltf_test::accessorIntegers(model, colors),
              (std::vector<std::uint32_t>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    const tinygltf::Accessor& uv = model.accessors.at(interleaved[1]);
    EXPECT_EQ(uv.byteOffset, 12u);
    EXPECT_EQ(model.bufferViews.at(uv.bufferView).byteStride, 20u);
    EXPECT_EQ(gltf_test::accessorFloats(model, interleaved[1]),
              (std::vector<float>{0, 0, 1, 0, 0, 1}));
    // The GLB's chunks are whole multiples of 4 bytes and the header gives the file's length.
    const std::string file = testing_support::readWhole(written.path);
    // A GLB starts with a 12-byte header, followed by an 8-byte header for the JSON chunk. The
    // reads below need those 20 bytes to be there.
    ASSERT_GE(file.size(), 20u);
    std::uint32_t length, jsonLength;
    // Bytes 8 to 11 hold the length of the whole file and bytes 12 to 15 that of the JSON chunk.
    // They are copied as stored, low byte first, so the test expects a little-endian machine.
    std::memcpy(&length, file.data() + 8, 4);
    std::memcpy(&jsonLength, file.data() + 12, 4);
    EXPECT_EQ(length, file.size());
    EXPECT_EQ(jsonLength % 4, 0u);
}

TEST(MakeGltfWriter, AnImageFileIsWrittenBesideTheDocument) {
    gltf_test::TempDir dir;
    Document doc;
    // A 2 by 1 image with four channels takes 2 * 1 * 4 = 8 bytes. All eight differ, so swapped
    // pixels or channels would be noticed.
    doc.images.push_back(
        {.uri = "two.png", .fileBytes = encodePng(2, 1, {10, 20, 30, 40, 50, 60, 70, 80})});
    doc.textures.push_back({.source = 0});
    doc.materials.push_back({.baseColorTexture = {.index = 0, .texCoord = 1}});
    const WriteResult written = writeGltf(doc, dir.path() + "/textured.gltf", BufferForm::BinFile);
    ASSERT_TRUE(written) << written.error;
    EXPECT_TRUE(fs::exists(dir.path() + "/two.png"));
    tinygltf::Model model;
    std::string messages;
    ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].uri, "two.png");
    // tinygltf has decoded the PNG by now, so this compares pixels and not the bytes of the file.
    EXPECT_EQ(model.images[0].image, (std::vector<unsigned char>{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(model.materials.at(0).pbrMetallicRoughness.baseColorTexture.texCoord, 1);
    // The document has no views, and the writer must not add an empty buffer for it.
    EXPECT_TRUE(model.buffers.empty());
}

TEST(MakeGltfWriter, WhatCannotBeWrittenIsReported) {
    gltf_test::TempDir dir;
    Document notFinite;
    // JSON has no way to write NaN, so the writer has to refuse it. The check below that the file
    // is absent shows that the refusal leaves no partial document at that path.
    notFinite.nodes.push_back({.translation = {{0, NAN, 0}}});
    const WriteResult nan = writeGltf(notFinite, dir.path() + "/nan.gltf", BufferForm::BinFile);
    EXPECT_FALSE(nan);
    EXPECT_NE(nan.error.find("not finite"), std::string::npos) << nan.error;
    EXPECT_FALSE(fs::exists(dir.path() + "/nan.gltf"));

    // None of these folders exists, and the writer is expected to fail rather than create them.
    // The error has to contain the full path.
    const std::string missing = dir.path() + "/no/such/folder/quad.gltf";
    const WriteResult nowhere = writeGltf(awkwardDocument(), missing, BufferForm::BinFile);
    EXPECT_FALSE(nowhere);
    EXPECT_NE(nowhere.error.find(missing), std::string::npos) << nowhere.error;
}

}  // namespace

namespace {

// The layout checks the fixtures pass find what a broken document breaks; the writer writes
// such documents as they are, for tests of a reader's refusals.
TEST(MakeGltfWriter, BrokenDocumentsAreWrittenAsTheyAreAndTheChecksSeeWhy) {
    // The mutation is a plain function pointer, so the lambdas below cannot capture anything and
    // work only on the document passed to them.
    struct Case {
        const char* breaks;
        void (*mutate)(Document&);
        const char* problem;
    };
    // The mutations address parts by the numbers awkwardDocument gives them: accessor 0 is the
    // positions and view 1 the indices. A count of 4 needs 12 * 3 + 12 = 48 bytes where the view
    // holds 36. The second parent works because the loop below has already made node 1 a parent of
    // node 0.
    const Case cases[] = {
        {"POSITION without min and max", [](Document& doc) { doc.accessors[0].min.clear(); },
         "mesh 0: POSITION without min and max"},
        {"accessor past its view", [](Document& doc) { doc.accessors[0].count = 4; },
         "accessor 0: does not fit its view"},
        {"indices with a stride", [](Document& doc) { doc.bufferViews[1].byteStride = 4; },
         "bufferView 1: indices with a byteStride"},
        {"child twice", [](Document& doc) { doc.nodes.push_back({.children = {0}}); },
         "node 0: more than one parent"},
        {"key times going back",
         [](Document& doc) {
             // Elements in braces are evaluated from left to right, so the key times are added
             // before the values. The times 1, 0 fall while both counts still match, which leaves
             // the order as the fault.
             doc.animations.push_back(
                 {.channels = {{0, 0, "translation"}},
                  .samplers = {{doc.addFloats(AccessorType::Scalar, {1, 0}, 0, MinMax::Yes),
                                doc.addFloats(AccessorType::Vec3, {0, 0, 0, 1, 1, 1})}}});
         },
         "animation 0: key times not increasing"},
    };
    gltf_test::TempDir dir;
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.breaks);
        // Each case starts from a new document, so one mutation cannot affect the next. The file
        // name is the same for all cases and is overwritten.
        Document doc = awkwardDocument();
        doc.nodes[0].translation.reset();
        // Node 1 becomes the parent of node 0 and the only root of the scene. The hierarchy is
        // valid until a mutation changes it.
        doc.nodes.push_back({.children = {0}});
        doc.scenes[0].nodes = {1};
        broken.mutate(doc);
        const WriteResult written =
            writeGltf(doc, dir.path() + "/broken.gltf", BufferForm::DataUri);
        // Writing has to succeed although the document is broken, since the writer leaves layout
        // rules to the reader.
        ASSERT_TRUE(written) << written.error;
        tinygltf::Model model;
        std::string messages;
        // The result is not checked, because tinygltf may itself object to a broken document. The
        // layout checks then work on whatever it loaded.
        gltf_test::readModel(written.path, model, messages);
        const std::vector<std::string> problems = gltf_test::layoutProblems(model);
        // One mutation can break several rules, so it is enough that one line starts with the
        // expected text. Clearing only the minimum, for example, also leaves min and max with
        // different sizes, which checkAccessors reports on its own.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
            return line.find(broken.problem) == 0;
        })) << testing::PrintToString(problems);
    }
}

}  // namespace
