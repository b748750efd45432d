#pragma once
// Writing small four-channel ProTracker modules ("M.K."), for tests of the music player.
// Usage: fill a ModSong (samples, patterns, orders), then writeMod(song, path); or take
// syncSong(), the module whose rows tell where playback is, heldNoteSong(), one long note, or
// tuneSong(), a little music.

#include <cstdint>
#include <string>
#include <vector>

struct ModSample {
    std::string name;
    std::vector<std::int8_t> data;  // an even number of bytes
    int volume = 64;                // 0 to 64
    int loopStart = 0;              // bytes, even
    int loopLength = 0;             // bytes, even; 0 = no loop
};

struct ModCell {
    int sample = 0;  // 1 to 31; 0 = none
    int period = 0;  // Amiga period; 0 = no note
    int effect = 0;  // 0x0 to 0xF
    int param = 0;
};

struct ModPattern {
    ModCell cells[64][4];  // row, channel
};

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;  // up to 31
    std::vector<ModPattern> patterns;
    std::vector<int> orders;  // pattern numbers, 1 to 128 of them
};

// The module file's bytes.
std::vector<std::uint8_t> encodeMod(const ModSong& song);
bool writeMod(const ModSong& song, const std::string& path);

// The sync song: 4 patterns of 64 rows at speed 6 and 125 BPM, so every row lasts 0.12 s
// (5292 frames at 44100 Hz) and the song 30.72 s. On every row channels 1 (left) and 2 (right)
// start a looped square wave at period 428 with the volume syncRowVolume(row), row counted
// from the start of the song, so that neighbouring rows differ in loudness.
ModSong syncSong();
int syncRowVolume(int row);
constexpr int kSyncRowFrames = 5292;
constexpr int kSyncRows = 256;

// One note held for the whole of a 64-row pattern (7.68 s at 0.12 s a row): a sample of noise,
// 60000 bytes played at period 428 (8287 Hz, so 7.24 s of it), started on row 0 of channel 1.
// Where playback is shows in the sound itself.
ModSong heldNoteSong();
constexpr int kHeldNoteBytes = 60000;

// A short tune for a production that needs music of its own: bass, arpeggio, lead and drums
// over A minor, F, C and G, two patterns of four bars (15.36 s), made to loop.
ModSong tuneSong();
constexpr double kTuneSeconds = 15.36;
