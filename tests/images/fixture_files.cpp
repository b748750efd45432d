/*
 * Builds small PNG, JPEG, BMP and TGA files in memory from sizes and pixels the caller gives. The
 * put helpers append integers to the end of a growing byte vector, so the order of the calls is
 * the layout of the file. PNG data passes through a zlib wrapper and then through chunk framing
 * with its checksum, while JPEG is left to libjpeg. Two functions alter a finished file instead:
 * one inserts a PNG chunk, the other overwrites the size in a JPEG.
 */
#include "images/fixture_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// clang-format off: jpeglib.h needs FILE and size_t before it.
#include <jpeglib.h>
// clang-format on

namespace image_tests {

namespace {

void put32be(Bytes& out, uint32_t value) {
    // Highest byte first: 0x01020304 goes out as 01 02 03 04. The shift is signed so that the loop
    // can end at -8.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

void put16le(Bytes& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32le(Bytes& out, uint32_t value) {
    put16le(out, value & 0xFFFF);
    put16le(out, value >> 16);
}

// A negative `length` means the data's own size. Any other value changes only the length field,
// not the bytes that follow. `type` must have four readable characters.
void chunk(Bytes& out, const char* type, const Bytes& data, int64_t length = -1) {
    put32be(out, uint32_t(length < 0 ? data.size() : length));
    Bytes typed(type, type + 4);
    // The checksum covers type and data but not the length field, so it stays right when the
    // length is false.
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32be(out, pngCrc(typed.data(), typed.size()));
}

// zlib stream of stored blocks.
Bytes storedZlib(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, which gives a single final block of length 0.
    do {
        // A block's length field has 16 bits, so 70000 bytes become a block of 65535 with flag 0
        // and one of 4465 with flag 1.
        const size_t count = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + count == raw.size() ? 1 : 0);
        put16le(out, uint32_t(count));
        // The length is repeated as its complement: 5 is written as 05 00 FA FF.
        put16le(out, uint32_t(~count & 0xFFFF));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + count);
        at += count;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, stored high byte first. For the single byte 1 both sums
    // are 2, giving 00 02 00 02.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(out, b << 16 | a);
    return out;
}

}  // namespace

uint32_t pngCrc(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

void insertPngChunk(Bytes& png, const char* type, const Bytes& data, int64_t length) {
    Bytes bytes;
    chunk(bytes, type, data, length);
    // 8 bytes of signature plus 4 + 4 + 13 + 4 of IHDR make 33, so `png` must hold at least that
    // much. Of several inserted chunks the last one comes first.
    png.insert(png.begin() + 33, bytes.begin(), bytes.end());  // the signature and IHDR
}

Bytes makeJpeg(int width, int height, int components, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and may replace it as it grows; pointer and size are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set, and resets the sampling factors, so the 4:4:4 change has
    // to follow it.
    jpeg_set_defaults(&cinfo);
    if (components == 3) {
        for (int i = 0; i < 3; ++i) {
            cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;  // 4:4:4
        }
    }
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (size_t i = 0; i < row.size(); ++i) {
            // The ramp wraps at 256: byte 40 of row 2 is 280 + 6 = 286, stored as 30.
            row[i] = uint8_t(i * 7 + cinfo.next_scanline * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

Bytes withJpegSize(Bytes jpeg, uint32_t width, uint32_t height) {
    for (size_t at = 2; at + 9 <= jpeg.size(); ++at) {
        // Baseline or progressive frame marker. Its length and precision take three bytes, so
        // height starts at offset 5 and width at 7. If neither is found, the file returns
        // unchanged.
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            jpeg[at + 5] = uint8_t(height >> 8);
            jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8);
            jpeg[at + 8] = uint8_t(width);
            break;
        }
    }
    return jpeg;
}

Bytes makePng(const PngDesc& desc) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32be(header, desc.width);
    put32be(header, desc.height);
    header.insert(header.end(), {uint8_t(desc.bitDepth), uint8_t(desc.colourType), 0, 0, 0});
    chunk(out, "IHDR", header);
    if (!desc.palette.empty()) {
        chunk(out, "PLTE", desc.palette);
    }
    if (!desc.transparency.empty()) {
        chunk(out, "tRNS", desc.transparency);
    }
    Bytes raw;
    for (const Bytes& row : desc.rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    chunk(out, "IDAT", storedZlib(raw));
    chunk(out, "IEND", {});
    return out;
}

Bytes makeBmp24(int width, int height, const std::vector<uint32_t>& argb, bool topDown) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    put32le(out, 54 + stride * height);
    put32le(out, 0);
    put32le(out, 54);
    put32le(out, 40);
    put32le(out, width);
    // A negative height marks rows stored from the top.
    put32le(out, topDown ? uint32_t(-height) : uint32_t(height));
    put16le(out, 1);
    put16le(out, 24);
    for (int i = 0; i < 6; ++i) {
        put32le(out, 0);
    }
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argb[y * width + x];
            out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
        out.resize(out.size() + stride - width * 3, 0);
    }
    return out;
}

Bytes makeTga32(int width, int height, const std::vector<uint32_t>& argb, bool topDown, bool rle) {
    // Image type 10 is run-length true colour, 2 the plain one. These 12 bytes and the 6 after
    // them form the 18-byte header.
    Bytes out = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16le(out, width);
    put16le(out, height);
    out.push_back(32);
    // The low bits declare 8 bits of alpha; 0x20 puts the first row at the top.
    out.push_back(uint8_t(8 | (topDown ? 0x20 : 0)));
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argb[y * width + x];
            if (rle) {
                out.push_back(0);  // a raw packet of one texel
            }
            out.insert(out.end(),
                       {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        }
    }
    return out;
}

}  // namespace image_tests
