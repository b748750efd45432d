// Keys moved in script.txt from the preview: saved by rename with the file's permissions, undo
// and redo restoring the file byte for byte, and a file changed outside meanwhile winning.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "preview/key_time_edits.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using testing_support::readText;

// Each test gets a folder that holds only script.txt, so a count of the files in it shows whether
// a save left a temporary one behind.
class KeyTimeEditsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = testing_support::testFolder("nuppeliko-key-edits");
        script = (folder / "script.txt").string();
        std::ofstream(script, std::ios::binary) << original;
        ::chmod(script.c_str(), 0640);
    }
    void TearDown() override { fs::remove_all(folder); }

    int filesInFolder() const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
    }

    const std::string original =
        "# keys\r\n.track\r\n@basetime 10\r\n0 1 image ( name a.png )\r\n"
        "\t2.50 1 anim ( angle 90 )\r\n4 1 anim ( angle 0 )\r\n";
    fs::path folder;
    std::string script;
};

TEST_F(KeyTimeEditsTest, MovesUndoAndRedoRestoreTheFileByteForByte) {
    KeyTimeEdits edits(script);
    std::string why;
    struct stat before = {};
    ASSERT_EQ(::stat(script.c_str(), &before), 0);
    // The time is given on the timeline and the third argument is the base time in force at the
    // line, so the file gets 13.25 - 10 = 3.25.
    ASSERT_TRUE(edits.move(5, 13.25, 10, why)) << why;
    const std::string moved = readText(script);
    EXPECT_EQ(moved,
              "# keys\r\n.track\r\n@basetime 10\r\n0 1 image ( name a.png )\r\n"
              "\t3.25 1 anim ( angle 90 )\r\n4 1 anim ( angle 0 )\r\n");
    struct stat after = {};
    ASSERT_EQ(::stat(script.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "the permissions stay";
    EXPECT_EQ(filesInFolder(), 1) << "no temporary file is left";

    ASSERT_TRUE(edits.move(6, 16, 10, why)) << why;
    ASSERT_TRUE(edits.undo(why)) << why;
    EXPECT_EQ(readText(script), moved);
    ASSERT_TRUE(edits.undo(why)) << why;
    EXPECT_EQ(readText(script), original);
    EXPECT_FALSE(edits.undo(why));
    EXPECT_EQ(why, "nothing to undo");
    ASSERT_TRUE(edits.redo(why)) << why;
    EXPECT_EQ(readText(script), moved);
    EXPECT_EQ(edits.lastLine(), 5);
    ASSERT_TRUE(edits.redo(why)) << why;
    EXPECT_NE(readText(script).find("\r\n6 1 anim ( angle 0 )\r\n"), std::string::npos);
    EXPECT_FALSE(edits.canRedo());
    // This undo leaves one edit to redo, so that the move after it has something to forget.
    ASSERT_TRUE(edits.undo(why));
    ASSERT_TRUE(edits.move(5, 12, 10, why)) << why;
    EXPECT_FALSE(edits.canRedo()) << "a new move forgets what was undone";
}

TEST_F(KeyTimeEditsTest, AFileChangedOutsideWinsOverUndoAndBadLinesChangeNothing) {
    KeyTimeEdits edits(script);
    std::string why;
    ASSERT_TRUE(edits.move(6, 15, 10, why)) << why;
    const std::string outside = "# keys\n.track\n0 1 image ( name a.png )\n\n\n7 1 anim\n";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << outside;
    EXPECT_FALSE(edits.undo(why));
    EXPECT_EQ(why, "line 6 has changed since: its time reads `7`, not `5`");
    EXPECT_EQ(readText(script), outside);
    EXPECT_FALSE(edits.canUndo()) << "the edit is forgotten";

    EXPECT_FALSE(edits.move(1, 3, 0, why));
    EXPECT_EQ(why, "line 1 is a comment");
    // The caller's line is no longer at its number: nothing is written.
    EXPECT_FALSE(edits.move(6, 3, 0, why, "4 1 anim ( angle 0 )"));
    EXPECT_EQ(why, "line 6 is another line now: the script was changed");
    EXPECT_TRUE(edits.move(6, 8, 0, why, "7 1 anim")) << why;
    // Lines added above: line 6 is another one, with the same number.
    std::ofstream(script, std::ios::binary | std::ios::trunc)
        << "# keys\n.track\n0 1 image ( name a.png )\n\n\n8 1 anim ( angle 3 )\n";
    // The time reads 8, just as the last move left it, but the rest of the line differs. Comparing
    // the time alone would have put the old time into someone else's key.
    EXPECT_FALSE(edits.undo(why));
    EXPECT_EQ(why, "line 6 is another line now: the script was changed");
    std::ofstream(script, std::ios::binary | std::ios::trunc) << outside;
    EXPECT_FALSE(edits.move(40, 3, 0, why));
    EXPECT_EQ(readText(script), outside);
    EXPECT_EQ(filesInFolder(), 1);

    fs::remove(script);
    EXPECT_FALSE(edits.move(6, 3, 0, why));
    // Only the start is compared, as the reason after the colon comes from the system.
    EXPECT_EQ(why.rfind("cannot read " + script + ": ", 0), 0u) << why;
}

TEST_F(KeyTimeEditsTest, ASaveThatFailsKeepsTheOldFile) {
    if (::geteuid() == 0) {
        // root writes anywhere: an unwritable folder is shown by a path that is no folder.
        std::string why;
        // script is a regular file, so no file can be created beneath it, not even by root.
        EXPECT_FALSE(saveAtomically(script + "/inside", "x", why));
        EXPECT_EQ(why.rfind("cannot make a file beside " + script + "/inside: ", 0), 0u) << why;
        EXPECT_EQ(readText(script), original);
        return;
    }
    // Without write permission on the folder the script can still be read, but no new file can be
    // made beside it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    KeyTimeEdits edits(script);
    std::string why;
    EXPECT_FALSE(edits.move(6, 15, 10, why));
    // Write permission comes back before the check, since TearDown has to delete the folder's
    // contents.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readText(script), original);
}

}  // namespace
