#include "io3ds/chunk_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "make3ds/chunk_writer.h"

namespace {

ChunkReader readerOver(const std::string& bytes) {
    ChunkReader reader;
    reader.setData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return reader;
}

TEST(ChunkReader, ReadsInsideTheDataAndFailsOutsideButStillAdvances) {
    ChunkReader reader = readerOver(std::string("\x01\x02\x03\x04\x05", 5));
    std::uint8_t two[2] = {0xAA, 0xBB};
    EXPECT_EQ(reader.read(two, 1, 2), 2);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);

    // Four bytes from offset 2 run past the end: nothing copied, the position still moves.
    std::uint32_t word = 0xDEADBEEF;
    EXPECT_EQ(reader.read(&word, 4, 1), 6);
    EXPECT_EQ(word, 0xDEADBEEFu);
    EXPECT_EQ(Log::last(), "voi vittu -1!\n");
    // Once outside, every read fails until a seek brings the position back.
    std::uint8_t one = 0x77;
    EXPECT_EQ(reader.read(&one, 1, 1), 7);
    EXPECT_EQ(one, 0x77);
    reader.seek(4);
    EXPECT_EQ(reader.read(&one, 1, 1), 5);
    EXPECT_EQ(one, 5);

    // Starting before the data fails as well.
    reader.seek(-1);
    EXPECT_EQ(reader.read(&one, 1, 1), 0);
    EXPECT_EQ(one, 5);

    // A negative size copies nothing and moves the position back by that size.
    reader.seek(3);
    EXPECT_EQ(reader.read(&one, -2, 1), 1);
    EXPECT_EQ(Log::last(), "Mahdotonta!\n");
    EXPECT_EQ(one, 5);
}

TEST(ChunkReader, SplitsChunkHeadersAndReportsShortOnes) {
    ChunkReader reader = readerOver(make3ds::Chunk(0x4D4D).u8(9).bytes() + "\x10\x00\x05");
    ChunkHeader main = reader.readChunkHeader();
    EXPECT_TRUE(main.complete);
    EXPECT_EQ(main.id, 0x4D4D);
    EXPECT_EQ(main.length, 7);
    reader.skip(1);
    ChunkHeader cut = reader.readChunkHeader();
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(reader.tell(), 13);

    // A length with its top bit set is negative.
    ChunkReader negative = readerOver(make3ds::Chunk(0x3D3D).forceLength(0xFFFFFFF0u).bytes());
    EXPECT_EQ(negative.readChunkHeader().length, -16);
}

TEST(ChunkReader, LoadsWholeFilesWithoutMovingThePosition) {
    const auto path = std::filesystem::temp_directory_path() / "nuppeliko-chunk-reader.3ds";
    ASSERT_TRUE(make3ds::writeFile(path.string(), "abcdef"));
    ChunkReader reader;
    reader.seek(3);
    std::string reason;
    ASSERT_TRUE(reader.loadFile(path.string(), reason)) << reason;
    EXPECT_EQ(reader.dataSize(), 6);
    EXPECT_EQ(reader.tell(), 3);
    EXPECT_EQ(reader.rest(), "def");

    // One byte more than the format's sizes can reach, sparse: no disk is used.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 31);
    ChunkReader large;
    EXPECT_FALSE(large.loadFile(path.string(), reason));
    EXPECT_EQ(reason,
              "too large for a 3DS file (2147483648 bytes; the format's sizes stop at "
              "2147483647)");
    EXPECT_EQ(large.dataSize(), 0);
    std::filesystem::remove(path);

    ChunkReader missing;
    EXPECT_FALSE(missing.loadFile(path.string(), reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(missing.dataSize(), 0);
}

}  // namespace
