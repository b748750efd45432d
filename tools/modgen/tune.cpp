// The tune: every sample is computed here, so the module needs no material from elsewhere.
#include <cmath>
#include <random>

#include "mod_writer.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The Amiga period of a note `semitones` above C-2 (period 428).
int period(int semitones) {
    // A smaller period is a higher note, and an octave halves it: 12 semitones give 214. The tune
    // runs from 641, the bass at -7, to 113, the lead at 23, the top of ProTracker's usual range.
    return static_cast<int>(std::lround(428.0 / std::pow(2.0, semitones / 12.0)));
}

// Limits before the cast, since a value outside eight bits would change its sign and click.
std::int8_t clip(double v) {
    return static_cast<std::int8_t>(std::lround(std::fmax(-127, std::fmin(127, v))));
}

// One cycle of `cycle` samples, looped: with 32 at period 428 it sounds at about 259 Hz.
ModSample wave(const char* name, int volume, int cycle, double (*shape)(double)) {
    // `cycle` has to be even, as the file counts lengths and loops in words. `shape` gets the
    // place in the cycle, from 0 up to just below 1.
    ModSample s;
    s.name = name;
    s.volume = volume;
    for (int i = 0; i < cycle; ++i) {
        s.data.push_back(clip(100 * shape(static_cast<double>(i) / cycle)));
    }
    s.loopLength = cycle;
    return s;
}

ModSample drum(const char* name, int length, double (*shape)(int, std::mt19937&)) {
    ModSample s;
    s.name = name;
    // A fixed seed, and a generator whose numbers the C++ standard lays down, give the same noise
    // on every run.
    std::mt19937 random(1);
    for (int i = 0; i < length; ++i) {
        s.data.push_back(clip(shape(i, random)));
    }
    return s;
}

// Sample numbers as the cells use them, counted from 1. They must follow the order in which
// tuneSong() adds the samples.
enum Sample { kBass = 1, kArp, kLead, kKick, kSnare, kHat };

struct Chord {
    int root;  // semitones above C
    int third, fifth;
};

}  // namespace

ModSong tuneSong() {
    ModSong song;
    song.title = "nuppeliko tune";
    // A falling sawtooth for the bass, then a triangle for the arpeggio and a pulse that is high
    // for a quarter of the cycle for the lead.
    song.samples.push_back(wave("bass", 50, 64, [](double x) { return 1.0 - 2.0 * x; }));
    song.samples.push_back(
        wave("arp", 30, 32, [](double x) { return x < 0.5 ? 4 * x - 1 : 3 - 4 * x; }));
    song.samples.push_back(wave("lead", 34, 32, [](double x) { return x < 0.25 ? 0.8 : -0.8; }));
    song.samples.push_back(drum("kick", 3000, [](int i, std::mt19937&) {
        const double t = i / 8287.0;
        // The pitch is the slope of the phase, 40 + 90 * exp(-30t): it drops from 130 Hz to about
        // 40 Hz. After 3000 samples, 0.36 s, the level is below one step, so the end makes no
        // click.
        return 127 * std::exp(-t * 18) *
               std::sin(2 * kPi * (40 * t + 90 * (1 - std::exp(-t * 30)) / 30));
    }));
    song.samples.push_back(drum("snare", 2000, [](int i, std::mt19937& r) {
        const double noise = static_cast<double>(r() % 255) - 127;
        return std::exp(-i / 500.0) * (0.7 * noise + 40 * std::sin(2 * kPi * i * 180 / 8287.0));
    }));
    song.samples.push_back(drum("hat", 700, [](int i, std::mt19937& r) {
        return std::exp(-i / 120.0) * (static_cast<double>(r() % 255) - 127) * 0.6;
    }));

    const Chord chords[4] = {{9, 12, 16}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}};  // Am F C G
    const int melody[4][4] = {
        {21, 19, 16, 19}, {17, 16, 12, 14}, {19, 16, 12, 16}, {14, 19, 23, 19}};
    song.patterns.resize(2);
    for (int p = 0; p < 2; ++p) {
        ModPattern& pattern = song.patterns[p];
        for (int bar = 0; bar < 4; ++bar) {
            const Chord& c = chords[bar];
            for (int step = 0; step < 16; ++step) {
                auto& row = pattern.cells[bar * 16 + step];
                // An octave or two below the chord (the bass cycle is twice as long), within
                // the periods ProTracker plays.
                const int bassRoot = c.root >= 5 ? c.root - 12 : c.root;
                // The hit on step 14 is an octave higher and leads into the next bar.
                if (step == 0 || step == 6 || step == 8 || step == 14) {
                    row[0] = ModCell{kBass, period(bassRoot + 12 * (step == 14)), 0, 0};
                }
                if (step % 2 == 0) {
                    // Root, third, fifth and octave on every second step, so the figure plays
                    // twice in a bar.
                    const int tones[4] = {c.root, c.third, c.fifth, c.root + 12};
                    row[1] = ModCell{kArp, period(tones[(step / 2) % 4]), 0, 0};
                }
                // The lead waits for the second pattern, with one note a beat.
                if (p == 1 && step % 4 == 0) {
                    row[2] = ModCell{kLead, period(melody[bar][step / 4]), 0, 0};
                }
                // The order of the branches matters: in the second pattern the extra kick on step
                // 10 takes the place of a hat, as all drums share one channel.
                if (step == 0 || step == 8 || (p == 1 && step == 10)) {
                    row[3] = ModCell{kKick, 428, 0, 0};
                } else if (step == 4 || step == 12) {
                    row[3] = ModCell{kSnare, 428, 0, 0};
                } else if (step % 2 == 0) {
                    // Effect 0xC sets the volume to 24, well below the sample's own 64.
                    row[3] = ModCell{kHat, 428, 0xC, 24};
                }
            }
        }
        song.orders.push_back(p);
    }
    // Goes into channel 3, which is free here because the lead is silent throughout pattern 0.
    song.patterns[0].cells[0][2] = ModCell{0, 0, 0xF, 6};
    return song;
}
