// nuppeliko-check on whole productions: each mistake an author makes most, with its line; the
// bundled production and the tests' own productions clean; the exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "make3ds/scene_chunks.h"
#include "makegltf/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// Runs the checker as a child process on production folders and compares its exit status and
// printed text with what is expected. The fixture gives each test an empty folder, which the test
// fills with a script, pictures or scenes before it calls the checker. Findings are looked for as
// substrings of the output, so an unexpected extra one is noticed only where a test asserts its
// absence. Status 0 is expected when there are at most warnings, 1 for errors or for warnings
// under --strict, and 2 for a missing folder or an unknown option.
const fs::path kSource = NUPPELIKO_SOURCE_DIR;

// The program's path goes first and the caller's arguments follow in their order, so options can
// stand before or after the folder.
testing_support::ProcessResult check(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{testing_support::programPath("nuppeliko-check")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing_support::runProcess(argv);
}

// A production folder of its own in the test's temporary folder.
class CheckTest : public testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::path(testing::TempDir()) /
            ("check-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder's name is the same on each run, so files left by an interrupted run must go
        // first; copy_file would also fail on a target that already exists.
        fs::remove_all(folder);
        fs::create_directories(folder / "tavara");
    }
    // GoogleTest calls this after a failed ASSERT too, so the folder goes either way.
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checker starts.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // The name is that of the copy; its letter case matters to the test that expects a warning
    // about it.
    void copyPicture(const std::string& name) {
        fs::copy_file(kSource / "production/tavara/logo.png", folder / "tavara" / name);
    }
    // A box without its material, without lights, and a camera half a unit from its side.
    void writeDarkScene(const std::string& name) {
        using namespace make3ds;
        Chunk editor(kEditor);
        // The box names a material that is not added to the editor chunk, and no light is added
        // either, so one file draws three warnings.
        editor.add(meshObject(box("Box", 50, "Missing")));
        editor.add(
            cameraObject({.name = "Camera01", .position = {0, -55, 0}, .target = {0, 0, 0}}));
        writeFile((folder / "tavara" / name).string(), mainChunk({editor}).bytes());
    }

    fs::path folder;
};

TEST_F(CheckTest, FindsEveryMistakeWithItsLine) {
    copyPicture("Logo.png");
    writeDarkScene("dark.3ds");
    write("script.txt",
          ".global\n"                                        // 1
          "@start ( time 4,5 )\n"                            // 2
          "@end ( time 20 )\n"                               // 3
          ".track\n"                                         // 4
          "8,5 1 image ( name logo.png positon 10 20 )\n"    // 5
          "9 1 anim ( position 140,240 color 300 0 0 0 )\n"  // 6
          "9 1 anim ( position 3 4 )\n"                      // 7
          "3 2 anim ( angle 5 )\n"                           // 8
          "4 3 image ( name logo.png\n"                      // 9
          "0 4 scene ( name dark.3ds )\n"                    // 10
          "25 1 end\n"                                       // 11
          "0 5 picture\n");                                  // 12
    const auto result = check({folder.string()});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    // Place and message of each finding; a line with several mistakes has several entries.
    const std::pair<const char*, const char*> expected[] = {
        {"script.txt:2: warning:", "`4,5`: a decimal comma"},
        {"script.txt:5: warning:", "`8,5`: a decimal comma; the time reads as 8 - write 8.5"},
        {"script.txt:5: warning:", "`positon` is no key of this line"},
        {"script.txt:5: warning:", "`logo.png`: the file on disk is `Logo.png`"},
        {"script.txt:6: warning:", "`140,240`: a comma in a number"},
        {"script.txt:6: warning:", "`color`: alpha 300 lies outside 0 to 255"},
        {"script.txt:7: warning:", "layer 1 already has a `position` key at 1 s"},
        {"script.txt:8: error:", "Error in line 8, image layer 2 is undeclared"},
        {"script.txt:9: error:", "Could not found instance ')' !"},
        {"script.txt:9: error:",
         "Could not found texturemap: tavara// (follows from the error before)"},
        {"script.txt:10: warning:", "`dark.3ds` has no materials"},
        {"script.txt:10: warning:", "`dark.3ds` has no lights: the scene will be black"},
        {"script.txt:10: warning:",
         "at the layer's first frame the camera `Camera01` is 0.5 units from `Box`"},
        {"script.txt:11: warning:", "this line's time, 25 s, lies after the end"},
        {"script.txt:12: error:", "Parse error in 12th line"},
    };
    // The message must follow its place after one space, but may go on beyond the text given here;
    // the order of findings is not checked.
    for (const auto& [where, what] : expected) {
        EXPECT_NE(result.out.find(std::string(where) + " " + what), std::string::npos)
            << where << " " << what << "\n"
            << result.out;
    }
    // Each finding is followed by its line, for the eye.
    EXPECT_NE(result.out.find("\n    8,5 1 image ( name logo.png positon 10 20 )\n"),
              std::string::npos);
}

// A glTF file always has a material (glTF's default one); without lights and without the layer's
// ambient it is dark but for what glows.
TEST_F(CheckTest, AGltfSceneIsCheckedForItsLightsAlone) {
    ASSERT_TRUE(makegltf::writeFixture("cameras.gltf", (folder / "tavara").string()));
    write("script.txt",
          ".track\n"
          "0 1 scene ( name cameras.gltf camera Camera )\n"
          "0 2 scene ( name cameras.gltf camera Camera ambient 40 40 40 )\n");
    const auto result = check({folder.string()});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("script.txt:2: warning: `cameras.gltf` has no lights"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("script.txt:3:"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("has no materials"), std::string::npos) << result.out;
}

TEST_F(CheckTest, WarningsFailOnlyWhenStrict) {
    copyPicture("logo.png");
    write("script.txt", ".track\n0 1 image ( name logo.png angle 1,5 )\n");
    const auto plain = check({folder.string()});
    EXPECT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_NE(plain.out.find("script.txt:2: warning: `1,5`"), std::string::npos) << plain.out;
    // The same folder and script as before, so the option alone turns status 0 into 1.
    EXPECT_EQ(check({"--strict", folder.string()}).exitCode, 1);
}

TEST_F(CheckTest, AMissingScriptOrFolderIsReported) {
    // The fixture has made the folder but this test writes no script into it.
    const auto noScript = check({folder.string()});
    EXPECT_EQ(noScript.exitCode, 1);
    EXPECT_NE(noScript.out.find("script.txt: error: File not found: script.txt"), std::string::npos)
        << noScript.out;
    const auto noFolder = check({(folder / "geo").string()});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_NE(noFolder.err.find("geo: no such folder"), std::string::npos) << noFolder.err;
    EXPECT_EQ(check({"--bogus"}).exitCode, 2);
}

TEST(CheckProductions, TheBundledProductionIsClean) {
    // Under --strict a warning would fail this too, and the empty output shows that a clean run
    // prints no summary.
    const auto bundled = check({(kSource / "production").string(), "--strict"});
    EXPECT_EQ(bundled.exitCode, 0) << bundled.out << bundled.err;
    EXPECT_EQ(bundled.out, "");
}

}  // namespace
