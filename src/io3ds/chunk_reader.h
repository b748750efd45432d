#pragma once
// Reads a whole 3DS file into memory and hands out bounded copies from it. Every read is checked
// against the data; a read that does not fit copies nothing but still moves the position, so the
// walker can always seek to a chunk's declared end and carry on. Strings and arrays also stop at
// the end of the chunk being read (setChunkEnd), so that no chunk yields more elements than its
// own bytes hold.
//
//   ChunkReader reader;
//   std::string reason;
//   if (!reader.loadFile(path, reason)) ...;   // reason: why, in words for the user
//   reader.seek(0);
//   ChunkHeader header = reader.readChunkHeader();

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

struct ChunkHeader {
    std::uint16_t id = 0;
    std::int32_t length = 0;  // bytes, counting the 6 header bytes and everything inside
    bool complete = false;    // false when fewer than 6 bytes were left to read
};

class ChunkReader {
  public:
    // The whole file into one buffer; false (and nothing changed) when it cannot be opened or is
    // larger than 2 GiB - 1 bytes, with `reason` saying which. The position is left as it was. A
    // file that turns out shorter than its length while it is read holds only the bytes read.
    bool loadFile(std::string_view path, std::string& reason);
    // Gives the reader data directly (tests, tools).
    void setData(const void* bytes, std::int32_t count);

    // Copies elementSize * count bytes to destination when they lie inside the data; otherwise
    // logs the failure and leaves destination untouched. The position moves by the size either
    // way; the new position is returned.
    std::int64_t read(void* destination, std::int32_t elementSize, std::int32_t count) {
        const std::int64_t n = static_cast<std::int64_t>(elementSize) * count;
        if (n > 0 && n <= std::numeric_limits<std::int32_t>::max() && fits(position, n)) {
            std::memcpy(destination, data.get() + position, static_cast<size_t>(n));
            position += n;
            return position;
        }
        return readOutside(n);
    }
    // One read of a little-endian value; false when it did not fit (value unchanged).
    template <typename T>
    bool readValue(T& value) {
        const std::int64_t before = position;
        read(&value, sizeof(T), 1);
        return fits(before, sizeof(T));
    }
    // The 6-byte header at the position: the id and the length, little-endian.
    ChunkHeader readChunkHeader() {
        ChunkHeader header;
        if (!fits(position, 6)) {
            readOutside(6);  // logged, and the position moves all the same
            return header;
        }
        const std::uint8_t* bytes = data.get() + position;
        header.id = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
        const std::uint32_t length = static_cast<std::uint32_t>(bytes[2]) | bytes[3] << 8 |
                                     bytes[4] << 16 | static_cast<std::uint32_t>(bytes[5]) << 24;
        header.length = static_cast<std::int32_t>(length);
        header.complete = true;
        position += 6;
        return header;
    }

    void seek(std::int64_t offset) { position = offset; }
    void skip(std::int64_t count) { position += count; }
    std::int64_t tell() const { return position; }
    std::int32_t dataSize() const { return size; }
    // Bytes left between the position and the end of the data (0 when outside it).
    std::int64_t remaining() const;
    // The data from the position on, for scanning strings; empty outside the data.
    std::string_view rest() const;

    // The end of the chunk being read; none (the end of the data) until set.
    void setChunkEnd(std::int64_t end) { chunkEndAt = end; }
    std::int64_t chunkEnd() const { return chunkEndAt; }
    // The chunk's end, or the data's when that comes first.
    std::int64_t chunkLimit() const { return chunkEndAt < size ? chunkEndAt : size; }
    // Bytes left between the position and the end of the chunk (0 when outside it).
    std::int64_t chunkRemaining() const {
        const std::int64_t limit = chunkLimit();
        return position >= 0 && position < limit ? limit - position : 0;
    }
    // The chunk's bytes from the position on; empty outside them.
    std::string_view chunkRest() const;
    // The bytes at the position when count of them lie inside the data, else none. The position
    // does not move.
    const std::uint8_t* peek(std::int64_t count) const {
        return fits(position, count) ? data.get() + position : nullptr;
    }

  private:
    // The rest of read: nothing to copy, a size that does not fit or is negative (logged).
    std::int64_t readOutside(std::int64_t n);
    bool fits(std::int64_t at, std::int64_t count) const {
        return at >= 0 && count >= 0 && at + count <= size;
    }

    std::unique_ptr<std::uint8_t[]> data;
    // 64 bits so that the arithmetic of failed reads and bad lengths cannot overflow; the file
    // itself is limited to a signed 32-bit size.
    std::int64_t position = 0;
    std::int32_t size = 0;
    std::int64_t chunkEndAt = std::numeric_limits<std::int64_t>::max();
};
