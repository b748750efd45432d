/*
 * Collects little-endian data in a string and wraps it in a chunk header on request. Children are
 * turned into bytes when they are added, so a chunk must be complete before add receives it.
 */
#include "make3ds/chunk_writer.h"

#include <cstring>
#include <fstream>

namespace make3ds {

Chunk& Chunk::u8(std::uint8_t value) {
    body.push_back(static_cast<char>(value));
    return *this;
}

Chunk& Chunk::u16(std::uint16_t value) {
    u8(value & 0xFF);
    return u8(value >> 8);
}

Chunk& Chunk::u32(std::uint32_t value) {
    // The low half goes first: 0x12345678 is stored as 78 56 34 12.
    u16(value & 0xFFFF);
    return u16(value >> 16);
}

Chunk& Chunk::f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}

Chunk& Chunk::floats(std::initializer_list<float> values) {
    for (float value : values) {
        f32(value);
    }
    return *this;
}

Chunk& Chunk::str(std::string_view text) {
    body.append(text);
    body.push_back('\0');
    return *this;
}

Chunk& Chunk::raw(std::string_view bytes) {
    body.append(bytes);
    return *this;
}

Chunk& Chunk::add(const Chunk& child) {
    body.append(child.bytes());
    return *this;
}

Chunk& Chunk::forceLength(std::uint32_t length) {
    forcedLength = length;
    return *this;
}

std::string Chunk::bytes() const {
    Chunk header(0);
    header.u16(id);
    // The length counts the header's own 6 bytes, so an empty chunk says 6 and one holding a u16
    // says 8. A forced length changes this field only, and may be 0.
    header.u32(forcedLength ? *forcedLength : static_cast<std::uint32_t>(body.size() + 6));
    return header.body + body;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace make3ds
