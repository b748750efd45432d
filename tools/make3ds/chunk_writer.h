#pragma once
// Builds 3DS files chunk by chunk, for test fixtures and small hand-made scenes. A chunk collects
// its data and its sub-chunks; bytes() puts the 6-byte header in front with the length computed,
// unless a length was forced to build broken files.
//
//   make3ds::Chunk main(0x4D4D);
//   main.add(make3ds::Chunk(0x3D3D).add(make3ds::material("Red", ...)));
//   make3ds::writeFile(path, main.bytes());

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace make3ds {

class Chunk {
  public:
    explicit Chunk(std::uint16_t chunkId) : id(chunkId) {}

    Chunk& u8(std::uint8_t value);
    Chunk& u16(std::uint16_t value);
    Chunk& s16(std::int16_t value) { return u16(static_cast<std::uint16_t>(value)); }
    Chunk& u32(std::uint32_t value);
    Chunk& s32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    Chunk& f32(float value);
    Chunk& floats(std::initializer_list<float> values);
    // The bytes followed by the terminating 0 byte.
    Chunk& str(std::string_view text);
    // Raw bytes as they are (no terminator).
    Chunk& raw(std::string_view bytes);
    Chunk& add(const Chunk& child);
    // Writes this number into the header instead of the real length.
    Chunk& forceLength(std::uint32_t length);

    std::string bytes() const;

  private:
    std::uint16_t id;
    std::string body;
    std::optional<std::uint32_t> forcedLength;
};

// Writes the bytes to a file; false when it cannot be written.
bool writeFile(const std::string& path, std::string_view bytes);

}  // namespace make3ds
