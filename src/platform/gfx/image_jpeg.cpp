// JPEG through libjpeg-turbo. libjpeg reports fatal errors through error_exit, which must not
// return: it longjmps back into runJpeg, whose locals and callees hold no C++ object that would
// need destroying.

#include <csetjmp>
#include <cstdio>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t before it.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

namespace {

// A progressive file may hold any number of scans; real ones have a dozen or so.
constexpr int kMaxScans = 500;

// libjpeg's own memory, at most what the texels of the largest picture take. (A progressive file
// keeps every coefficient until its last scan: 2 bytes per pixel and component.)
constexpr long kMaxWorkingMemory = static_cast<long>(kMaxImageTexels * 4);

// A Huffman-coded sequential file spends at least two bits on each block of 8 x 8 pixels of each
// component (its DC difference and the end of its block), so it is at least this large.
bool tooSmallForItsBlocks(const jpeg_decompress_struct& cinfo, size_t size) {
    if (cinfo.progressive_mode || cinfo.arith_code) {
        return false;
    }
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        blocks +=
            uint64_t{cinfo.comp_info[i].width_in_blocks} * cinfo.comp_info[i].height_in_blocks;
    }
    return uint64_t{size} * 4 < blocks;
}

struct JpegJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool truncated;
    const uint8_t* data;
    size_t size;
    ImageRowSink* sink;
    std::string* reason;
    std::vector<uint8_t>* row;   // one row as libjpeg gives it
    std::vector<uint8_t>* bgra;  // one CMYK row converted
    char message[JMSG_LENGTH_MAX];
};

JpegJob* jobOf(j_common_ptr cinfo) {
    return static_cast<JpegJob*>(cinfo->client_data);
}

void onError(j_common_ptr cinfo) {
    JpegJob* job = jobOf(cinfo);
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) {
        // What libjpeg says when its memory limit is reached.
        std::snprintf(job->message, sizeof job->message,
                      "the picture needs more memory than a texture may use");
    } else {
        (*cinfo->err->format_message)(cinfo, job->message);
    }
    std::longjmp(job->jump, 1);
}

// Warnings are tolerated (libjpeg repairs what it can), except running out of data: the rest
// of the picture would be made up, so decoding stops at once.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        JpegJob* job = jobOf(cinfo);
        job->truncated = true;
        std::longjmp(job->jump, 1);
    }
}

void onProgress(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans) {
        JpegJob* job = jobOf(cinfo);
        std::snprintf(job->message, sizeof job->message, "more than %d scans", kMaxScans);
        std::longjmp(job->jump, 1);
    }
}

// C, M, Y, K to B, G, R, A. Adobe's files store the inks inverted (255 = no ink).
void cmykToBgra(const uint8_t* cmyk, uint8_t* out, size_t count, bool inverted) {
    for (size_t i = 0; i < count; ++i, cmyk += 4, out += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        out[0] = static_cast<uint8_t>((y * k + 127) / 255);
        out[1] = static_cast<uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<uint8_t>((c * k + 127) / 255);
        out[3] = 0xFF;
    }
}

bool runJpeg(JpegJob* job) {
    if (setjmp(job->jump)) {
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    cinfo->client_data = job;
    cinfo->progress = &job->progress;
    cinfo->mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(cinfo, TRUE);

    const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    if (!checkImageSize(cinfo->image_width, cinfo->image_height, *job->reason)) {
        return false;
    }
    if (tooSmallForItsBlocks(*cinfo, job->size)) {
        std::snprintf(job->message, sizeof job->message,
                      "the file is too small to hold its picture");
        return false;
    }
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // A progressive file is read whole here: a truncated one or one over the memory limit is
    // refused before the texels are taken.
    jpeg_start_decompress(cinfo);
    const ImageInfo header{cinfo->image_width, cinfo->image_height, 1, 1,
                           grey ? Format::L8 : Format::X8R8G8B8};
    if (!job->sink->begin(header, *job->reason)) {
        return false;
    }
    const size_t width = cinfo->output_width;
    if (width != header.width || cinfo->output_height != header.height ||
        cinfo->output_components != 4) {
        ERREXIT(cinfo, JERR_NOT_COMPILED);  // a layout this decoder does not ask for
    }
    // A row at a time: the only full-size memory is what the sink keeps.
    job->row->resize(width * 4);
    if (cmyk) {
        job->bgra->resize(width * 4);
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW target = job->row->data();
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        }
        if (cmyk) {
            cmykToBgra(job->row->data(), job->bgra->data(), width, cinfo->saw_Adobe_marker);
        }
        job->sink->row(cmyk ? job->bgra->data() : job->row->data());
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool decodeJpegRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason) {
    std::vector<uint8_t> row, bgra;
    JpegJob job{};
    job.data = data;
    job.size = size;
    job.sink = &sink;
    job.reason = &reason;
    job.row = &row;
    job.bgra = &bgra;
    job.cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = onError;
    job.errors.emit_message = onMessage;
    job.progress.progress_monitor = onProgress;
    reason.clear();
    bool ok = runJpeg(&job);
    jpeg_destroy_decompress(&job.cinfo);
    if (job.truncated) {
        reason = "JPEG: the file ends too early";
        ok = false;
    }
    if (!ok && reason.empty()) {
        reason = std::string("JPEG: ") + job.message;
    }
    return ok;
}

}  // namespace gfx::image_detail
