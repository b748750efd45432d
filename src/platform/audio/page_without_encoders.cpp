// The page's stand-ins for the encoders that libsndfile links (LAME, FLAC's and Vorbis's encoders,
// Opus's multistream encoder). The player only reads sound files, so with these the page's link
// takes none of the encoders, a good part of the engine's size; each fails as an encoder that
// cannot start, which libsndfile reports as a file it cannot write. Only the page links this
// file (cmake/Web.cmake): the renderer under node keeps the real encoders.
#include <FLAC/stream_encoder.h>
#include <lame/lame.h>
#include <opus/opus_multistream.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

// The parameters are the encoders' own; none is used.
#pragma clang diagnostic ignored "-Wunused-parameter"

extern "C" {

// LAME, for MP3: lame_init gives no encoder, so libsndfile calls nothing else.
int lame_close(lame_global_flags*) {
    // LAME's close returns 0 for success, so -1 keeps to the rule of the int stubs here: each
    // answers with a failure. There is nothing to release, since lame_init never gives out an
    // encoder.
    return -1;
}

// The parameter list has to stay the one lame.h declares. With C linkage a function cannot be
// overloaded, so a definition that differs from the included declaration does not compile.
int lame_encode_buffer(lame_global_flags* gfp, const short int buffer_l[],
                       const short int buffer_r[], const int nsamples, unsigned char* mp3buf,
                       const int mp3buf_size) {
    // The encode calls return the number of bytes put into mp3buf, and negative numbers are
    // errors. A 0 would read as success with no output yet, so a caller would go on feeding
    // samples; -1 stops it. mp3buf is left unwritten.
    return -1;
}

int lame_encode_buffer_float(lame_global_flags* gfp, const float pcm_l[], const float pcm_r[],
                             const int nsamples, unsigned char* mp3buf, const int mp3buf_size) {
    return -1;
}

// lame_t is LAME's typedef for a pointer to lame_global_flags, so both spellings of the handle in
// these definitions are the same type.
int lame_encode_buffer_ieee_double(lame_t gfp, const double pcm_l[], const double pcm_r[],
                                   const int nsamples, unsigned char* mp3buf,
                                   const int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_ieee_float(lame_t gfp, const float pcm_l[], const float pcm_r[],
                                  const int nsamples, unsigned char* mp3buf,
                                  const int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_int(lame_global_flags* gfp, const int buffer_l[], const int buffer_r[],
                           const int nsamples, unsigned char* mp3buf, const int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_interleaved(lame_global_flags* gfp, short int pcm[], int num_samples,
                                   unsigned char* mp3buf, int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_interleaved_ieee_double(lame_t gfp, const double pcm[], const int nsamples,
                                               unsigned char* mp3buf, const int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_interleaved_ieee_float(lame_t gfp, const float pcm[], const int nsamples,
                                              unsigned char* mp3buf, const int mp3buf_size) {
    return -1;
}

int lame_encode_buffer_interleaved_int(lame_t gfp, const int pcm[], const int nsamples,
                                       unsigned char* mp3buf, const int mp3buf_size) {
    return -1;
}

int lame_encode_flush(lame_global_flags* gfp, unsigned char* mp3buf, int size) {
    // A flush also returns a byte count, where 0 would mean that nothing was left to write; -1
    // tells it apart as a failure.
    return -1;
}

vbr_mode lame_get_VBR(const lame_global_flags*) {
    // The result is an enum, with no -1 to fail with. Off is an ordinary mode, so a caller cannot
    // read a failure from this one; that has to come from lame_init.
    return vbr_off;
}

int lame_get_VBR_mean_bitrate_kbps(const lame_global_flags*) {
    return -1;
}

int lame_get_VBR_q(const lame_global_flags*) {
    return -1;
}

int lame_get_bWriteVbrTag(const lame_global_flags*) {
    return -1;
}

int lame_get_brate(const lame_global_flags*) {
    return -1;
}

int lame_get_encoder_delay(const lame_global_flags*) {
    return -1;
}

int lame_get_framesize(const lame_global_flags*) {
    return -1;
}

size_t lame_get_id3v1_tag(lame_t gfp, unsigned char* buffer, size_t size) {
    // The tag getters return a size_t, in which -1 would turn into the largest possible size and
    // read as a huge tag. 0 says that there are no bytes to write, and the buffer stays untouched.
    return 0;
}

size_t lame_get_id3v2_tag(lame_t gfp, unsigned char* buffer, size_t size) {
    return 0;
}

size_t lame_get_lametag_frame(const lame_global_flags*, unsigned char* buffer, size_t size) {
    return 0;
}

MPEG_mode lame_get_mode(const lame_global_flags*) {
    // The enum has its own value for a mode nobody chose. A plain 0 would be the value of STEREO,
    // a real mode.
    return NOT_SET;
}

int lame_get_out_samplerate(const lame_global_flags*) {
    return -1;
}

int lame_get_version(const lame_global_flags*) {
    return -1;
}

lame_global_flags* lame_init(void) {
    // The null here is what makes the MP3 side fail at the start. If this returned a pointer,
    // callers would get past the check for a missing encoder and reach the other stubs.
    return nullptr;
}

int lame_init_params(lame_global_flags*) {
    // LAME's set-up and setter calls return 0 for success, so -1 here and in the lame_set
    // functions below refuses the setting, and no value is stored.
    return -1;
}

int lame_set_VBR(lame_global_flags*, vbr_mode) {
    return -1;
}

int lame_set_VBR_mean_bitrate_kbps(lame_global_flags*, int) {
    return -1;
}

int lame_set_VBR_quality(lame_global_flags*, float) {
    return -1;
}

int lame_set_bWriteVbrTag(lame_global_flags*, int) {
    return -1;
}

int lame_set_brate(lame_global_flags*, int) {
    return -1;
}

int lame_set_in_samplerate(lame_global_flags*, int) {
    return -1;
}

int lame_set_num_channels(lame_global_flags*, int) {
    return -1;
}

int lame_set_out_samplerate(lame_global_flags*, int) {
    return -1;
}

// The void stubs have no result to fail with, so they do nothing and a caller learns nothing from
// them.
void lame_set_write_id3tag_automatic(lame_global_flags* gfp, int) {}

// The handler is never called, so a caller that collects genres through it ends up with an empty
// list.
void id3tag_genre_list(void (*handler)(int, const char*, void*), void* cookie) {}

void id3tag_init(lame_t gfp) {}

void id3tag_set_album(lame_t gfp, const char* album) {}

void id3tag_set_artist(lame_t gfp, const char* artist) {}

void id3tag_set_comment(lame_t gfp, const char* comment) {}

int id3tag_set_genre(lame_t gfp, const char* genre) {
    return -1;
}

void id3tag_set_title(lame_t gfp, const char* title) {}

int id3tag_set_track(lame_t gfp, const char* track) {
    return -1;
}

void id3tag_set_year(lame_t gfp, const char* year) {}

// FLAC: FLAC__stream_encoder_new gives no encoder.
// The names libsndfile reports an init status by, as FLAC has them.
const char* const FLAC__StreamEncoderInitStatusString[] = {
    "FLAC__STREAM_ENCODER_INIT_STATUS_OK",
    "FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR",
    "FLAC__STREAM_ENCODER_INIT_STATUS_UNSUPPORTED_CONTAINER",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_CALLBACKS",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_BITS_PER_SAMPLE",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_BLOCK_SIZE",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_MAX_LPC_ORDER",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_QLP_COEFF_PRECISION",
    "FLAC__STREAM_ENCODER_INIT_STATUS_BLOCK_SIZE_TOO_SMALL_FOR_LPC_ORDER",
    "FLAC__STREAM_ENCODER_INIT_STATUS_NOT_STREAMABLE",
    "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_METADATA",
    "FLAC__STREAM_ENCODER_INIT_STATUS_ALREADY_INITIALIZED",
};

// Nothing to free: FLAC__stream_encoder_new returns null, so no encoder of this file's making can
// arrive here.
void FLAC__stream_encoder_delete(FLAC__StreamEncoder* encoder) {}

FLAC__bool FLAC__stream_encoder_finish(FLAC__StreamEncoder* encoder) {
    // FLAC__bool is an integer type in which 0 is failure, so false reports an error from this
    // call, and from the process and set calls below.
    return false;
}

FLAC__StreamEncoderInitStatus FLAC__stream_encoder_init_stream(
    FLAC__StreamEncoder* encoder, FLAC__StreamEncoderWriteCallback write_callback,
    FLAC__StreamEncoderSeekCallback seek_callback, FLAC__StreamEncoderTellCallback tell_callback,
    FLAC__StreamEncoderMetadataCallback metadata_callback, void* client_data) {
    // This status has the value 1, and entry 1 of the string table above is its name, so a caller
    // that looks the status up there gets the matching text. The table therefore has to keep the
    // order of FLAC's enum. None of the callbacks is called or kept.
    return FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR;
}

FLAC__StreamEncoder* FLAC__stream_encoder_new(void) {
    return nullptr;
}

FLAC__bool FLAC__stream_encoder_process_interleaved(FLAC__StreamEncoder* encoder,
                                                    const FLAC__int32 buffer[], uint32_t samples) {
    return false;
}

FLAC__bool FLAC__stream_encoder_set_bits_per_sample(FLAC__StreamEncoder* encoder, uint32_t value) {
    return false;
}

FLAC__bool FLAC__stream_encoder_set_channels(FLAC__StreamEncoder* encoder, uint32_t value) {
    return false;
}

FLAC__bool FLAC__stream_encoder_set_compression_level(FLAC__StreamEncoder* encoder,
                                                      uint32_t value) {
    return false;
}

FLAC__bool FLAC__stream_encoder_set_metadata(FLAC__StreamEncoder* encoder,
                                             FLAC__StreamMetadata** metadata, uint32_t num_blocks) {
    return false;
}

FLAC__bool FLAC__stream_encoder_set_sample_rate(FLAC__StreamEncoder* encoder, uint32_t value) {
    return false;
}

// Ogg Vorbis: the encoder is not implemented here.
int vorbis_encode_init_vbr(vorbis_info* vi, long channels, long rate, float base_quality) {
    // libvorbis reports errors as negative codes and success as 0; this is its code for a feature
    // that is not implemented. The vorbis_info is left as the caller passed it.
    return OV_EIMPL;
}

// Ogg Opus: no multistream encoder.
int opus_multistream_encode_float(OpusMSEncoder* st, const float* pcm, int frame_size,
                                  unsigned char* data, opus_int32 max_data_bytes) {
    // A successful encode returns the packet's length in bytes. Opus error codes are negative, so
    // this cannot be mistaken for a length, and the data buffer stays unwritten.
    return OPUS_UNIMPLEMENTED;
}

OpusMSEncoder* opus_multistream_encoder_create(opus_int32 Fs, int channels, int streams,
                                               int coupled_streams, const unsigned char* mapping,
                                               int application, int* error) {
    // Opus lets the caller pass null for error when it does not want the code, so the pointer is
    // checked before the write. The null result alone then shows the failure.
    if (error) {
        *error = OPUS_UNIMPLEMENTED;
    }
    return nullptr;
}

int opus_multistream_encoder_ctl(OpusMSEncoder* st, int request, ...) {
    // The variable arguments are not read. For a request that asks for a value, the caller's
    // variable behind the pointer keeps what it held, so the return code has to be checked first.
    return OPUS_UNIMPLEMENTED;
}

// Both create functions here return null, so there is no encoder state to free.
void opus_multistream_encoder_destroy(OpusMSEncoder* st) {}

OpusMSEncoder* opus_multistream_surround_encoder_create(opus_int32 Fs, int channels,
                                                        int mapping_family, int* streams,
                                                        int* coupled_streams,
                                                        unsigned char* mapping, int application,
                                                        int* error) {
    if (error) {
        *error = OPUS_UNIMPLEMENTED;
    }
    // In the real function streams, coupled_streams and mapping are outputs that describe the
    // chosen layout. Here they stay unwritten, so a caller must not use them after a null result.
    return nullptr;
}

}  // extern "C"
