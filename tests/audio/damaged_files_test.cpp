// Damaged music files: cut short or with bytes overwritten. Whatever the library makes of
// them, opening, seeking and a few seconds of looped playback end normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "modgen/mod_writer.h"
#include "platform/audio/audio.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

class DamagedFiles : public OfflineAudio {};

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens the file as the player does and plays it looped, seeking first.
void playAWhile(const std::string& path) {
    // A zero handle means the file was not accepted as a stream, and only then is it tried as a
    // module. If both fail, the mixing below still runs.
    audio::Handle stream = audio::createStream(path, 0, 0, audio::kStreamExactPosition);
    if (stream) {
        audio::setPosition(stream, 176400);
        audio::playStream(stream, false, audio::kSampleLoop);
    } else if (const audio::Handle module = audio::loadModule(
                   path, 0, 0, audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps)) {
        audio::setPosition(module, audio::modulePositionSeconds(1));
        audio::playModule(module);
    }
    // The samples are dropped, since what counts is that mixing returns. A three-second WAV cut to
    // a third holds about one second, so three seconds of mixing are long enough to reach the
    // loop.
    mixFrames(3 * 44100);
}

TEST_F(DamagedFiles, CutShortOrOverwrittenFilesPlayOrFailCleanly) {
    std::vector<std::string> sources;
    for (const char* name : {"damaged.wav", "damaged.mp3", "damaged.ogg", "damaged.flac"}) {
        sources.push_back(tempPath(name));
        writePattern(sources.back(), 44100, 2, 3);
    }
    sources.push_back(tempPath("damaged.mod"));
    ASSERT_TRUE(writeMod(syncSong(), sources.back()));
    const std::filesystem::path corpus = std::filesystem::path(NUPPELIKO_CORPUS) / "music";
    // The corpus is optional: without its folder the five files made above are the only sources.
    // Files of 300000 bytes or more are left out.
    if (std::filesystem::is_directory(corpus)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
            if (entry.is_regular_file() && entry.file_size() < 300000) {
                sources.push_back(entry.path().string());
            }
        }
    }
    // The fixed seed repeats the same damage on each run with the same sources in the same order.
    // One generator serves them all, so adding a source changes the damage of those after it.
    std::mt19937 random(7);
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        const std::string bytes = readAll(source);
        const std::string ext = std::filesystem::path(source).extension().string();
        // A file of 9000 bytes gives variants of 3000 and 64 bytes; one shorter than 64 is kept
        // whole in the second.
        std::vector<std::string> variants = {bytes.substr(0, bytes.size() / 3),
                                             bytes.substr(0, 64)};
        std::string overwritten = bytes;
        // The length stays the same, and fewer than 200 bytes may change, as a place can be drawn
        // twice.
        for (int i = 0; i < 200; ++i) {
            overwritten[random() % overwritten.size()] = static_cast<char>(random());
        }
        variants.push_back(overwritten);
        for (std::size_t v = 0; v < variants.size(); ++v) {
            const std::string path = tempPath("variant" + std::to_string(v) + ext);
            writeText(path, variants[v]);
            playAWhile(path);
            // playAWhile leaves its stream or module open, so the device is set up anew before the
            // next variant.
            audio::free();
            ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
        }
    }
}

}  // namespace
