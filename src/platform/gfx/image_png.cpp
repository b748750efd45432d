// PNG through libpng. libpng reports errors by longjmp; the jump target lives in runPng, whose
// locals and callees hold no C++ object that would need destroying, so the jump skips nothing
// but libpng's own frames.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

namespace {

// Chunks are read whole into memory; the ones kept (palette, transparency) are far smaller than
// this, and the image data is streamed. Every other ancillary chunk is skipped unread.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

// Deflate cannot pack more than 1032 bytes into one, so image data shorter than the picture's
// rows divided by that cannot hold the picture.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Walks the chunk headers before libpng allocates anything for them: every chunk up to IEND
// must fit inside the file. Gives the bytes of image data, or false with a reason.
bool checkChunks(const uint8_t* data, size_t size, uint64_t& imageDataBytes, std::string& reason) {
    imageDataBytes = 0;
    size_t at = 8;  // after the signature
    while (size - at >= 8) {
        const uint64_t length = be32(data + at);
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (length + 12 > size - at) {
            reason = "PNG: the file ends too early (its " + type + " chunk claims " +
                     std::to_string(length) + " bytes)";
            return false;
        }
        if (type == "IDAT") {
            imageDataBytes += length;
        } else if (type == "IEND") {
            break;
        }
        at += length + 12;
    }
    return true;
}

struct PngJob {
    const uint8_t* data;
    size_t size;
    uint64_t imageDataBytes;
    size_t offset;
    png_structp png;
    png_infop info;
    ImageRowSink* sink;
    std::string* reason;
    std::vector<uint8_t>* texels;  // one row, or the whole picture when it is interlaced
    std::vector<png_bytep>* rows;
    char message[200];
};

void onError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->offset) {
        png_error(png, "the file ends too early");
    }
    std::memcpy(out, job->data + job->offset, count);
    job->offset += count;
}

Format fileFormat(int colorType, bool transparency) {
    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            return Format::P8;
        case PNG_COLOR_TYPE_GRAY:
            return transparency ? Format::A8L8 : Format::L8;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return Format::A8L8;
        case PNG_COLOR_TYPE_RGB:
            return transparency ? Format::A8R8G8B8 : Format::X8R8G8B8;
        default:
            return Format::A8R8G8B8;
    }
}

// Decodes into B, G, R, A rows given to the sink; false with job->message set when libpng gave
// up, or with the reason set when the picture or the sink refused.
bool runPng(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png))) {
        return false;
    }
    png_structp png = job->png;
    png_infop info = job->info;
    png_set_read_fn(png, job, readBytes);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Checksums would stop nearly every mutated input at its first chunk.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!checkImageSize(width, height, *job->reason)) {
        return false;
    }
    const uint64_t rowBytes = uint64_t{png_get_rowbytes(png, info)} + 1;  // with the filter byte
    if (rowBytes * height > job->imageDataBytes * kMaxDeflateRatio) {
        png_error(png, "the file is too small to hold its picture");
    }
    const ImageInfo header{width, height, 1, 1, fileFormat(colorType, transparency)};
    if (!job->sink->begin(header, *job->reason)) {
        return false;
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) {
        png_error(png, "unexpected row layout");
    }

    const size_t rowBytes4 = size_t{width} * 4;
    if (passes == 1) {
        // One row at a time: the only full-size memory is what the sink keeps.
        job->texels->resize(rowBytes4);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job->texels->data(), nullptr);
            job->sink->row(job->texels->data());
        }
    } else {
        // Interlaced: every pass adds texels to every row, so the whole picture is kept.
        job->texels->resize(rowBytes4 * height);
        job->rows->resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            (*job->rows)[y] = job->texels->data() + y * rowBytes4;
        }
        png_read_image(png, job->rows->data());
        for (png_uint_32 y = 0; y < height; ++y) {
            job->sink->row((*job->rows)[y]);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decodePngRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason) {
    uint64_t imageDataBytes;
    if (!checkChunks(data, size, imageDataBytes, reason)) {
        return false;
    }
    std::vector<uint8_t> texels;
    std::vector<png_bytep> rows;
    PngJob job{data, size, imageDataBytes, 0, nullptr, nullptr, &sink, &reason, &texels, &rows, {}};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png) {
        job.info = png_create_info_struct(job.png);
    }
    if (!job.png || !job.info) {
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        reason = "PNG: out of memory";
        return false;
    }
    reason.clear();
    const bool ok = runPng(&job);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok && reason.empty()) {
        reason = std::string("PNG: ") + job.message;
    }
    return ok;
}

}  // namespace gfx::image_detail
