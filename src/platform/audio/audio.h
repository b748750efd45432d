#pragma once
// The music library: one output, sampled streams and tracker modules mixed at 44100 Hz, 16-bit
// stereo. Usage: init, open a stream (or, when that fails, a module), setPositionSeconds,
// start, play; free releases everything. Every call sets the error code that errorCode() returns
// (and errorReason() the why of a failure).
//
// setPositionSeconds is exact for both kinds, at any time, also while playing. The positions of
// setPosition are bytes of the mixed format (176400 per second) for streams, whatever the file
// holds: the file is presented resampled and up- or down-mixed to 44100 Hz stereo. A module
// position whose bits 16 to 31 are all ones gives seconds in its low 16 bits; otherwise the low
// word is an order and the high word a row.
//
// The library plays on a thread of its own (the output device's) or, offline, only when the
// mixer is pulled (see offline.h); configure the output first (config.h).

#include <cstdint>
#include <string>

namespace audio {

using Handle = std::uint32_t;  // 0 = none

// Error codes, as errorCode() reports them and the audio error box shows them; numbered as the
// old music library numbered the same failures.
enum Error : int {
    kOk = 0,
    kErrorFileOpen = 2,   // the file cannot be found or opened
    kErrorDriver = 3,     // no output can be opened
    kErrorHandle = 5,     // not a handle of a stream or module
    kErrorFormat = 6,     // output format not supported (only 44100 Hz)
    kErrorPosition = 7,   // position outside the stream or module
    kErrorInit = 8,       // init has not succeeded
    kErrorAlready = 14,   // init was called twice
    kErrorIllParam = 20,  // an argument is invalid
    kErrorDevice = 23,    // no such output device
    kErrorFileForm = 41,  // the file is not a stream (or module) the library reads
};

constexpr int kDefaultDevice = -1;

// Sample rates a stream may have; a file that states another is no stream.
constexpr int kMinStreamRate = 1000;
constexpr int kMaxStreamRate = 768000;

// Flags of createStream.
constexpr unsigned kStreamExactPosition = 0x20000;  // always so here: every seek is exact
// Flags of play.
constexpr unsigned kSampleLoop = 4;  // start again from the beginning at the end
// Flags of loadModule.
constexpr unsigned kModuleRamps = 2;         // volume ramps (otherwise changes are immediate)
constexpr unsigned kModuleLoop = 4;          // start again from the song's restart point at its end
constexpr unsigned kModuleCalcLen = 0x2000;  // length known at load (it always is here)

// The module position for `seconds`: the low word the seconds, every other bit set.
constexpr std::uint64_t modulePositionSeconds(int seconds) {
    return 0xFFFFFFFFFFFF0000ull | (static_cast<std::uint64_t>(seconds) & 0xFFFF);
}

// Opens the output: `device` kDefaultDevice, `frequency` 44100. False (kErrorDriver) when no
// output can be opened, kErrorAlready when open already. Nothing plays until start().
bool init(int device, int frequency, unsigned flags);
// Starts the output; playing channels are heard from now on.
bool start();
// Releases every stream and module, and the output. Harmless when nothing is open.
void free();
// Begins, on a thread of its own where there are threads, the work the first module of the
// process would do (about 10 ms of tables): for a program that knows a module may come. Sets
// no error code and counts as no call; nothing happens when it has run already.
void prepareModules();

// A stream from `length` bytes of the file at `offset` (0 = to the end). 0 when it cannot be
// opened or is no regular file (kErrorFileOpen), or is no stream the library reads or has a
// sample rate outside kMinStreamRate to kMaxStreamRate (kErrorFileForm).
Handle createStream(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    unsigned flags);
// A tracker module (MOD, S3M, XM, IT and whatever else libopenmpt reads), as createStream.
// Waits for prepareModules to finish, when it runs.
Handle loadModule(const std::string& path, std::uint64_t offset, std::uint64_t length,
                  unsigned flags);

// Moves a stream or module; kErrorPosition (and no move) for a position past its end.
bool setPosition(Handle channel, std::uint64_t position);
// Moves a stream or module to that second of it, to the nearest frame of the mix: what plays
// from there is what a play from the start would play at that second, notes of a module begun
// earlier included. kErrorPosition (and no move) before 0 or past the end.
bool setPositionSeconds(Handle channel, double seconds);
// The current position in bytes of the mixed format: for a stream from the start of the file,
// for a module the song time from the position set, running on through loops.
std::uint64_t position(Handle channel);
// Plays a stream from its position; `flush` goes back to the start first. kSampleLoop repeats.
bool playStream(Handle stream, bool flush, unsigned flags);
// Plays a module from its position; it loops when loaded with kModuleLoop.
bool playModule(Handle module);
// One pass of a stream or module in seconds; negative when not known (a stream whose file
// does not state it, before its end was reached) or not a handle.
double lengthSeconds(Handle channel);
// Stops a stream or module where it is; playing it again goes on from there.
bool pause(Handle channel);

// The error code of the last call.
int errorCode();
// Why the last call failed, in the system's or the decoder's words ("Permission denied",
// "libsndfile: Format not recognised."); empty after a success. It never names the file.
std::string errorReason();

}  // namespace audio
