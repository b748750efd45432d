/*
 * Builds a PNG in memory. encodePng puts a filter byte before each pixel row, storedZlib wraps the
 * rows without compressing them, and chunk() frames each part. Two checksums are involved:
 * Adler-32 over the raw rows inside the zlib stream, and CRC-32 over each chunk.
 */
#include "png_encoder.h"

#include <algorithm>
#include <array>

namespace makegltf {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            // The CRC runs low bit first, hence the right shifts and the bit-reversed polynomial.
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

std::uint32_t adler32(std::string_view bytes) {
    std::uint32_t a = 1, b = 0;
    for (char c : bytes) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        // Reducing at each step keeps both sums below 65521, so b fits the upper 16 bits. The
        // single byte 'a' (97) gives a = b = 98, or 0x00620062.
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void bigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void chunk(std::string& out, std::string_view type, std::string_view data) {
    // The length counts the data alone, whereas the CRC below also covers the type.
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    out += typed;
    bigEndian(out, crc32(typed));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string storedZlib(std::string_view raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // Runs at least once, so empty input still gets a final block.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        // 70000 bytes make a block of 65535 with flag 0, then one of 4465 with flag 1.
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        // Stored blocks repeat their length as its one's complement, low byte first.
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(raw.substr(at, length));
        at += length;
    } while (at < raw.size());
    bigEndian(out, adler32(raw));
    return out;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    static constexpr std::array<std::uint32_t, 256> kTable = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char byte : bytes) {
        c = kTable[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Rejecting sides below 1 first matters, as the casts would turn a negative one into a huge
    // size.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return {};
    }
    std::string header;
    bigEndian(header, static_cast<std::uint32_t>(width));
    bigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length is needed because the literal contains zero bytes.
    header +=
        std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    std::string rows;
    // Excludes the filter byte: a row 2 pixels wide has 8 bytes here and takes 9 in the stream.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        rows += '\0';  // filter type none
        rows.append(reinterpret_cast<const char*>(rgba.data()) + y * rowBytes, rowBytes);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", storedZlib(rows));
    chunk(png, "IEND", {});
    return png;
}

}  // namespace makegltf
