/*
 * Checks how the os file calls find and read files when the asked path differs from the disk in
 * letter case or in its separators. The fixture builds a small tree in the temporary folder before
 * each test and removes it afterwards, and the tests name files in it through at(). Path lookup is
 * tried alone first, then through opening and whole reads, with their size limit, their error text
 * and the agreement of the string and os::FileBytes forms.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/files.h"

namespace {

namespace fs = std::filesystem;

class CaseInsensitivePaths : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("nuppeliko-files-" + std::to_string(::getpid()));
        fs::create_directories(root / "tavara" / "maps");
        std::ofstream(root / "tavara" / "maps" / "wood.jpg") << "w";
        // Two names that differ only in case, with different contents. This needs a case-sensitive
        // file system: elsewhere the second write would replace the first.
        std::ofstream(root / "tavara" / "Exact.PNG") << "e";
        std::ofstream(root / "tavara" / "exact.png") << "other";
        fs::create_directories(root / "tavara" / "dir.3ds");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const std::string& relative) const { return root.string() + "/" + relative; }

    fs::path root;
};

TEST_F(CaseInsensitivePaths, ResolvesEachComponent) {
    struct Case {
        const char* asked;
        const char* found;  // relative to root; "" = not found
    };
    const Case cases[] = {
        {"tavara/maps/wood.jpg", "tavara/maps/wood.jpg"},
        {"tavara//MAPS\\WOOD.JPG", "tavara//maps/wood.jpg"},
        {"TAVARA/maps/Wood.Jpg", "tavara/maps/wood.jpg"},
        {"tavara/Exact.PNG", "tavara/Exact.PNG"},  // the exact name wins over the other case
        {"tavara/exact.png", "tavara/exact.png"},
        {"tavara/maps/missing.jpg", ""},
        {"tavara/nothere/wood.jpg", ""},
    };
    for (const Case& c : cases) {
        const std::string expected = *c.found ? at(c.found) : "";
        EXPECT_EQ(os::resolvePath(at(c.asked)), expected) << c.asked;
    }
}

TEST_F(CaseInsensitivePaths, OpenAndReadWholeFiles) {
    std::string contents;
    ASSERT_TRUE(os::readFile(at("TAVARA\\MAPS\\WOOD.JPG"), contents));
    EXPECT_EQ(contents, "w");
    EXPECT_FALSE(os::readFile(at("tavara/none"), contents));
    EXPECT_EQ(os::openFile(at("tavara/dir.3ds"), "rb"), nullptr) << "a folder is not a file";
    EXPECT_EQ(os::openFile("", "rb"), nullptr);
}

TEST_F(CaseInsensitivePaths, ReadingWholeIsBounded) {
    std::string contents = "old";
    // "other" is 5 bytes long, so a limit of 4 refuses it and a limit of 5 takes it: the limit is
    // inclusive. The refused read also empties the string, which held "old".
    EXPECT_FALSE(os::readFile(at("tavara/exact.png"), contents, 4));
    EXPECT_EQ(os::lastFileError(), "larger than the 4 bytes that are read whole");
    EXPECT_EQ(contents, "");
    ASSERT_TRUE(os::readFile(at("tavara/exact.png"), contents, 5));
    EXPECT_EQ(contents, "other");
    EXPECT_EQ(os::lastFileError(), "");
    EXPECT_FALSE(os::readFile("/dev/zero", contents)) << "a device never ends";
    EXPECT_EQ(os::lastFileError(), "not a regular file (a device)");
}

// The large-buffer form reads what the string form reads, and is bounded the same way.
TEST_F(CaseInsensitivePaths, BothWholeReadsAgree) {
    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so byte 0 is 0
        // and byte 256 is 1. A block read twice or out of place then shows.
        large[i] = static_cast<char>(i * 7 + i / 256);
    }
    std::ofstream(root / "tavara" / "large.bin", std::ios::binary) << large;
    std::ofstream(root / "tavara" / "empty.bin");
    for (const char* name : {"tavara/large.bin", "tavara/empty.bin", "tavara/maps/WOOD.jpg"}) {
        std::string text;
        os::FileBytes bytes;
        ASSERT_TRUE(os::readFile(at(name), text)) << name;
        ASSERT_TRUE(os::readFile(at(name), bytes)) << name;
        EXPECT_EQ(bytes.view(), text) << name;
    }
    os::FileBytes bytes;
    EXPECT_FALSE(os::readFile(at("tavara/large.bin"), bytes, 199999));
    EXPECT_EQ(os::lastFileError(), "larger than the 199999 bytes that are read whole");
    EXPECT_EQ(bytes.size, 0u);
    EXPECT_FALSE(os::readFile("/dev/zero", bytes));
    EXPECT_FALSE(os::readFile(at("tavara/dir.3ds"), bytes));
}

}  // namespace
