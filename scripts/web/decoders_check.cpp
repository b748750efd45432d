// Decodes one file with each library of scripts/web_deps.sh and compares the result with the
// desktop's: built natively it writes what Debian's libraries decode into a folder (`write`);
// built for wasm it decodes the same files with the cached builds and compares (`compare`).
// Floating-point decoders may differ in the last bits (wasm has no SIMD paths and a 32-bit long),
// so each comparison has a bound: exact for the integer decoders, a few steps for the others.
//
//   decoders_check write|compare FOLDER PNG JPEG OGG MODULE WAV FLAC MP3 TTF
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <ft2build.h>
#include <jpeglib.h>
#include <libopenmpt/libopenmpt.h>
#include <png.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>
#include FT_FREETYPE_H

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives the same empty result as an empty file, and main counts both
// as a failed comparison.
Bytes readAll(const std::string& path) {
    Bytes bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t block[65536];
        std::size_t n;
        // The last block is usually short, so just the n bytes read are appended, not the whole
        // buffer.
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
            bytes.insert(bytes.end(), block, block + n);
        }
        std::fclose(f);
    }
    return bytes;
}

// Uses libpng's simplified interface in two steps: the first reads the header, the second converts
// and stores the pixels. A file whose header cannot be read gives an empty result.
Bytes decodePng(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Bytes pixels;
    if (png_image_begin_read_from_file(&image, path)) {
        // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it:
        // at four bytes per pixel a 100 by 50 image needs 20000 bytes, whatever layout the file
        // has.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, so no padding enters the comparison. No
        // background colour is needed because the alpha channel is kept.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    }
    return pixels;
}

Bytes decodeJpeg(const char* path) {
    Bytes pixels;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return pixels;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the decompressor is created, because creation
    // can already report errors. The standard handler ends the program on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output width and component count are settled by jpeg_start_decompress, so the row size
    // is computed after it: 640 pixels of 3 components take 1920 bytes.
    const std::size_t row = std::size_t{info.output_width} * info.output_components;
    pixels.resize(row * info.output_height);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline with each row it delivers, so the counter both
        // places the next row and ends the loop.
        JSAMPROW line = pixels.data() + row * info.output_scanline;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return pixels;
}

Bytes decodeVorbis(const char* path) {
    Bytes pcm;
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) {
        return pcm;
    }
    char block[4096];
    int section = 0;
    long n;
    // The arguments ask for low byte first, 2 bytes per sample, signed, which is the layout
    // largestDifference reads. ov_read returns a byte count, 0 at the end and a negative value on
    // an error; both of the latter stop the loop.
    while ((n = ov_read(&file, block, sizeof block, 0, 2, 1, &section)) > 0) {
        pcm.insert(pcm.end(), block, block + n);
    }
    ov_clear(&file);
    return pcm;
}

Bytes decodeModule(const char* path) {
    const Bytes file = readAll(path);
    openmpt_module* module = openmpt_module_create_from_memory2(
        file.data(), file.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Bytes pcm;
    if (module) {
        // Room for ten seconds of stereo at 44100 Hz, 882000 samples. The limit keeps long
        // modules, and ones that repeat, to a bounded amount of work.
        std::vector<std::int16_t> samples(2 * 44100 * 10);
        const std::size_t frames =
            openmpt_module_read_interleaved_stereo(module, 44100, 44100 * 10, samples.data());
        // A frame is two 16-bit samples, hence 4 bytes. A module that ends early returns fewer
        // frames, and the unused rest of the buffer is left out.
        pcm.resize(frames * 4);
        std::memcpy(pcm.data(), samples.data(), pcm.size());
        openmpt_module_destroy(module);
    }
    return pcm;
}

// libsndfile reads WAV itself, FLAC through libFLAC and MP3 through mpg123.
Bytes decodeSound(const char* path) {
    Bytes pcm;
    // libsndfile expects a zeroed format field when opening a file for reading, so the braces
    // matter.
    SF_INFO info{};
    if (SNDFILE* file = sf_open(path, SFM_READ, &info)) {
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        // Counts are in frames, one sample per channel, so the buffer holds frames times channels.
        // The result is sized from what was really read, not from the header's count.
        const sf_count_t frames = sf_readf_short(file, samples.data(), info.frames);
        pcm.resize(static_cast<std::size_t>(frames * info.channels) * 2);
        std::memcpy(pcm.data(), samples.data(), pcm.size());
        sf_close(file);
    }
    return pcm;
}

// Checks the compressor rather than a decoder, so it needs no input file. The phrase is repeated
// to give deflate a match to find, and the terminating zero is compressed too.
Bytes deflateText() {
    const char text[] = "zlib, deflated at level 9; zlib, deflated at level 9.";
    Bytes out(256);
    // In and out: the buffer's capacity before the call, the compressed length after it.
    uLongf size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text), sizeof text, 9);
    out.resize(size);
    return out;
}

// The glyphs A to Z at 24 pixels, each as its box and its coverage, one after another.
Bytes renderGlyphs(const char* path) {
    Bytes out;
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) {
        return out;
    }
    if (FT_New_Face(library, path, 0, &face) == 0) {
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, 24);
        for (char c = 'A'; c <= 'Z'; ++c) {
            // Each load overwrites the face's single glyph slot, so the box and coverage are
            // copied out before the next letter.
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            const int box[4] = {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                                glyph->bitmap_left, glyph->bitmap_top};
            for (int v : box) {
                // Just the low byte is kept, so a left offset of -1 is stored as 255.
                out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            }
            for (unsigned r = 0; r < bitmap.rows; ++r) {
                // Rows lie pitch bytes apart, which can exceed the width; copying width bytes
                // keeps padding out of the result.
                const std::uint8_t* line = bitmap.buffer + r * bitmap.pitch;
                out.insert(out.end(), line, line + bitmap.width);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

// The largest difference between the two, as 8-bit or 16-bit samples; -1 when their sizes
// differ or either is empty.
int largestDifference(const Bytes& a, const Bytes& b, bool sixteenBits) {
    if (a.size() != b.size() || a.empty()) {
        return -1;
    }
    int largest = 0;
    if (sixteenBits) {
        for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
            // The cast restores the sign: bytes FF FF are -1, which differs from 0 by 1; without
            // it they would count as 65535.
            const int x = static_cast<std::int16_t>(a[i] | a[i + 1] << 8);
            const int y = static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
            largest = std::max(largest, std::abs(x - y));
        }
    } else {
        for (std::size_t i = 0; i < a.size(); ++i) {
            largest = std::max(largest, std::abs(a[i] - b[i]));
        }
    }
    return largest;
}

}  // namespace

// Exits with 0 when all results pass, 1 when one or more fail and 2 on a wrong argument count. A
// mode other than "write" compares.
int main(int argc, char** argv) {
    if (argc != 11) {
        std::fprintf(stderr,
                     "usage: decoders_check write|compare FOLDER PNG JPEG OGG MODULE WAV FLAC MP3 "
                     "TTF\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    struct Result {
        const char* name;
        Bytes data;
        bool sixteenBits;
        int bound;  // the largest difference accepted
    };
    // Building the table runs all the decoders before the mode is looked at. Each name also forms
    // its output file's name, so writing and comparing must use the same names.
    const Result results[] = {
        {"libpng", decodePng(argv[3]), false, 0},
        {"libjpeg-turbo", decodeJpeg(argv[4]), false, 0},
        {"libvorbis", decodeVorbis(argv[5]), true, 1},
        {"libopenmpt", decodeModule(argv[6]), true, 4},
        {"libsndfile", decodeSound(argv[7]), true, 0},
        {"libFLAC", decodeSound(argv[8]), true, 0},
        {"mpg123", decodeSound(argv[9]), true, 1},
        {"zlib", deflateText(), false, 0},
        {"freetype", renderGlyphs(argv[10]), false, 2},
    };
    int failures = 0;
    for (const Result& r : results) {
        const std::string path = folder + "/" + r.name + ".out";
        if (mode == "write") {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            // An empty result is a failure even when writing, so a decoder that yields nothing
            // cannot leave a reference that looks valid.
            if (!f || r.data.empty() ||
                std::fwrite(r.data.data(), 1, r.data.size(), f) != r.data.size()) {
                std::printf("%s: nothing decoded or %s not written\n", r.name, path.c_str());
                ++failures;
            }
            if (f) {
                std::fclose(f);
            }
            continue;
        }
        // A missing reference reads as empty and gives -1, which must be tested separately because
        // it would otherwise lie below every bound.
        const int difference = largestDifference(r.data, readAll(path), r.sixteenBits);
        const bool good = difference >= 0 && difference <= r.bound;
        if (difference < 0) {
            std::printf("%-14s %zu bytes: NOT THE DESKTOP'S SIZE\n", r.name, r.data.size());
        } else {
            std::printf("%-14s %zu bytes: largest difference from the desktop's %d (bound %d)%s\n",
                        r.name, r.data.size(), difference, r.bound, good ? "" : " DIFFERS");
        }
        failures += good ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
