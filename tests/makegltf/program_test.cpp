// nuppeliko-makegltf as a user runs it: the whole set into a new folder, the same bytes as the
// library writes, its usage and its failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "makegltf/fixtures.h"
#include "read_gltf.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::programPath;
using testing_support::readWhole;
using testing_support::runProcess;

// The output folder does not exist when the program starts, so exit code 0 also shows that the
// program creates it.
TEST(MakeGltfProgram, WritesTheStandardSetIntoANewFolder) {
    gltf_test::TempDir dir;
    const std::string out = dir.path() + "/fixtures";
    const auto result = runProcess({programPath("nuppeliko-makegltf"), out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // A second folder lets both sets keep their file names without overwriting each other.
    gltf_test::TempDir library;
    for (const makegltf::Fixture& fixture : makegltf::standardFixtures()) {
        SCOPED_TRACE(fixture.fileName);
        ASSERT_TRUE(makegltf::writeFixture(fixture.fileName, library.path()));
        const std::string written = readWhole(out + "/" + fixture.fileName);
        // Two empty strings would compare equal below, so emptiness is ruled out first.
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, readWhole(library.path() + "/" + fixture.fileName));
        EXPECT_LT(written.size(), 4096u);  // a fixture stays tiny
    }
    EXPECT_TRUE(fs::exists(out + "/hierarchy.bin"));
    EXPECT_FALSE(fs::exists(out + "/masked_quad.bin"));  // inside the GLB
}

TEST(MakeGltfProgram, UsageAndFailure) {
    const std::string program = programPath("nuppeliko-makegltf");
    const auto help = runProcess({program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: nuppeliko-makegltf OUT_DIR\n", 0), 0u) << help.out;

    // The same usage text goes to standard output with exit code 0 when asked for, and to standard
    // error with exit code 2 when the argument is left out.
    const auto bare = runProcess({program});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err, help.out);

    gltf_test::TempDir dir;
    const std::string file = dir.path() + "/a-file";
    // The stream is a temporary, so the file is flushed and closed at this semicolon, before the
    // program runs. A regular file cannot hold a subfolder, which makes creating the output folder
    // fail whatever the user's permissions.
    std::ofstream(file) << "x";
    ASSERT_TRUE(fs::is_regular_file(file));
    const auto blocked = runProcess({program, file + "/sub"});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("nuppeliko-makegltf: cannot make " + file + "/sub"),
              std::string::npos)
        << blocked.err;
}

}  // namespace
