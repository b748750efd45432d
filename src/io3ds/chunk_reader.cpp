/*
 * Fills the reader's buffer from a file or from memory and handles requests that fall outside it.
 * Loading replaces the buffer and its size but keeps the position and chunk end, so a reused
 * reader needs both set again. The views returned here point into that buffer and dangle after the
 * next load.
 */
#include "io3ds/chunk_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "platform/os/files.h"

bool ChunkReader::loadFile(std::string_view path, std::string& reason) {
    std::FILE* file = os::openFile(path, "rb");
    if (!file) {
        reason = os::lastFileError();
        return false;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length < 0) {
        reason = std::string("its size cannot be read: ") + std::strerror(errno);
        std::fclose(file);
        return false;
    }
    if (length > std::numeric_limits<std::int32_t>::max()) {
        reason = "too large for a 3DS file (" + std::to_string(length) +
                 " bytes; the format's sizes stop at 2147483647)";
        std::fclose(file);
        return false;
    }
    std::rewind(file);
    // Not zero-filled: every byte is read over, and the bounds are those actually read.
    data.reset(new std::uint8_t[static_cast<size_t>(length)]);
    const size_t got = std::fread(data.get(), 1, static_cast<size_t>(length), file);
    size = static_cast<std::int32_t>(got);
    std::fclose(file);
    return true;
}

void ChunkReader::setData(const void* bytes, std::int32_t count) {
    // A negative count gives an empty buffer, and bytes is then not touched, so it may be null.
    size = count > 0 ? count : 0;
    data.reset(new std::uint8_t[static_cast<size_t>(size)]);
    if (size > 0) {
        std::memcpy(data.get(), bytes, static_cast<size_t>(size));
    }
}

std::int64_t ChunkReader::readOutside(std::int64_t wide) {
    // The size as a signed 32-bit number: an overflowing request counts as negative.
    const std::int64_t n = wide > std::numeric_limits<std::int32_t>::max() ? -1 : wide;
    if (n < 0) {
        Log::write("Mahdotonta!\n");
    } else if (!fits(position, n)) {
        Log::write("voi vittu -1!\n");
    }
    // A zero-size read also ends here: it leaves the position alone and is logged only when that
    // lies outside the data.
    position += n;
    return position;
}

std::int64_t ChunkReader::remaining() const {
    return position >= 0 && position < size ? size - position : 0;
}

std::string_view ChunkReader::rest() const {
    // Keeps the pointer sum below inside the buffer, since seek and skip accept any offset.
    if (remaining() == 0) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(data.get() + position),
                            static_cast<size_t>(size - position));
}

std::string_view ChunkReader::chunkRest() const {
    // Already cut at the data's end: at position 90 of 100 bytes, a chunk end of 120 gives 10.
    const std::int64_t count = chunkRemaining();
    if (count == 0) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(data.get() + position),
                            static_cast<size_t>(count));
}
