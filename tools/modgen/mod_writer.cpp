/*
 * Turns a ModSong into the bytes of a module file and fills two such songs for tests. encodeMod()
 * appends the parts strictly in file order: title, sample records, order table, patterns, sample
 * data. The format stores no offsets, so a reader finds each part by the sizes of those before it,
 * and one byte too many or too few shifts the rest. writeMod() encodes the whole song in memory
 * before it opens the file. Both songs set speed and tempo on row 0, in channels that play no
 * notes.
 */
#include "mod_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

// High byte first, as on the Amiga: 300 becomes 0x01 0x2C. Bits above the lowest 16 are lost.
void put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Always appends exactly `size` bytes: short text is filled up with zeros, longer text is cut and
// then has no zero at its end.
void putText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

}  // namespace

std::vector<std::uint8_t> encodeMod(const ModSong& song) {
    std::vector<std::uint8_t> out;
    putText(out, song.title, 20);
    // The header has 31 records whatever the song holds; the missing ones are written with length
    // 0.
    for (int i = 0; i < 31; ++i) {
        const ModSample empty;
        const ModSample& s = i < static_cast<int>(song.samples.size()) ? song.samples[i] : empty;
        putText(out, s.name, 22);
        put16(out, static_cast<int>(s.data.size() / 2));  // lengths are in words
        out.push_back(0);                                 // finetune
        out.push_back(static_cast<std::uint8_t>(s.volume));
        put16(out, s.loopLength ? s.loopStart / 2 : 0);
        put16(out, s.loopLength ? s.loopLength / 2 : 1);  // 1 word = no loop
    }
    out.push_back(static_cast<std::uint8_t>(song.orders.size()));
    out.push_back(127);
    // The table is 128 bytes long in every file; the length written above says how many entries
    // count.
    for (int i = 0; i < 128; ++i) {
        out.push_back(static_cast<std::uint8_t>(
            i < static_cast<int>(song.orders.size()) ? song.orders[i] : 0));
    }
    putText(out, "M.K.", 4);
    // Every pattern up to the highest one the orders name is stored.
    const int highest =
        song.orders.empty() ? 0 : *std::max_element(song.orders.begin(), song.orders.end());
    for (int p = 0; p <= highest; ++p) {
        const ModPattern empty{};
        const ModPattern& pattern =
            p < static_cast<int>(song.patterns.size()) ? song.patterns[p] : empty;
        for (const auto& row : pattern.cells) {
            for (const ModCell& cell : row) {
                // Four bytes a cell, with the sample number split over the first and third. Sample
                // 1, period 428 (0x1AC), effect 0xC and parameter 8 give 01 AC 1C 08.
                out.push_back(
                    static_cast<std::uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
                out.push_back(static_cast<std::uint8_t>(cell.period & 0xFF));
                out.push_back(
                    static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
                out.push_back(static_cast<std::uint8_t>(cell.param));
            }
        }
    }
    // Sample data follows without gaps, in the order of the records. An odd number of bytes would
    // be rounded down in the record but written in full here, moving all later samples.
    for (const ModSample& s : song.samples) {
        for (std::int8_t v : s.data) {
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

bool writeMod(const ModSong& song, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodeMod(song);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() comes first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

int syncRowVolume(int row) {
    // From 8 to 64, a module's full volume: rows 0, 1 and 2 give 8, 45 and 25. As 37 and 57 have
    // no common factor, a value comes back only after 57 rows.
    return 8 + (row * 37) % 57;
}

ModSong syncSong() {
    ModSong song;
    song.title = "nuppeliko sync";
    ModSample square;
    square.name = "square";
    for (int i = 0; i < 32; ++i) {
        square.data.push_back(i < 16 ? 64 : -64);
    }
    square.loopStart = 0;
    square.loopLength = 32;
    song.samples.push_back(square);
    song.patterns.resize(kSyncRows / 64);
    for (int p = 0; p < kSyncRows / 64; ++p) {
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 2; ++c) {
                // The row is counted over the whole song; with r alone the four patterns would
                // sound the same.
                song.patterns[p].cells[r][c] = ModCell{1, 428, 0xC, syncRowVolume(p * 64 + r)};
            }
        }
        song.orders.push_back(p);
    }
    // Speed 6 and 125 BPM, stated rather than left to the player's defaults.
    song.patterns[0].cells[0][2] = ModCell{0, 0, 0xF, 6};
    song.patterns[0].cells[0][3] = ModCell{0, 0, 0xF, 125};
    return song;
}

ModSong heldNoteSong() {
    ModSong song;
    song.title = "nuppeliko held note";
    // Noise from a fixed linear congruential generator: no two stretches of it look alike.
    ModSample noise;
    noise.name = "noise";
    std::uint32_t state = 12345;
    for (int i = 0; i < kHeldNoteBytes; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the upper bits, which vary better than the low ones, and maps them to -100 to 100.
        noise.data.push_back(static_cast<std::int8_t>(static_cast<int>((state >> 16) % 201) - 100));
    }
    song.samples.push_back(noise);
    song.patterns.resize(1);
    // The other rows stay empty, so nothing restarts or cuts off the note.
    song.patterns[0].cells[0][0] = ModCell{1, 428, 0, 0};
    song.patterns[0].cells[0][2] = ModCell{0, 0, 0xF, 6};
    song.patterns[0].cells[0][3] = ModCell{0, 0, 0xF, 125};
    song.orders.push_back(0);
    return song;
}
