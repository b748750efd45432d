#include "app/music_player.h"

#include <cmath>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/os/message_box.h"

std::unique_ptr<MusicPlayer> MusicPlayer::open(os::Window* window, const std::string& path) {
    // The output needs no window on this platform.
    if (!audio::init(audio::kDefaultDevice, 44100, 0)) {
        fail("Can't initialize device", "audio output: " + audio::errorReason());
        return nullptr;
    }
    const std::uint32_t stream = audio::createStream(path, 0, 0, audio::kStreamExactPosition);
    std::uint32_t module = 0;
    if (stream == 0) {
        const std::string notStream = audio::errorReason();
        module = audio::loadModule(
            path, 0, 0, audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps);
        if (module == 0) {
            const std::string notModule = audio::errorReason();
            fail("Can't play the file",
                 "music " + path + ": " +
                     (notStream == notModule
                          ? notModule
                          : "no stream (" + notStream + "), no module (" + notModule + ")"));
            return nullptr;
        }
    }
    audio::start();
    std::unique_ptr<MusicPlayer> player(new MusicPlayer);
    player->stream = stream;
    player->module = module;
    return player;
}

MusicPlayer::~MusicPlayer() {
    audio::free();
}

void MusicPlayer::setPosition(int seconds) {
    // A second past the end (or before the start) is refused: the music then plays from its
    // beginning.
    audio::setPositionSeconds(stream ? stream : module, seconds);
}

void MusicPlayer::play() {
    if (stream) {
        audio::playStream(stream, false, audio::kSampleLoop);
    } else {
        audio::playModule(module);
    }
}

void MusicPlayer::pause() {
    audio::pause(stream ? stream : module);
}

bool MusicPlayer::moveTo(double seconds) {
    const audio::Handle channel = stream ? stream : module;
    // Both kinds play in a loop, so a later second is heard in a later pass.
    const double length = audio::lengthSeconds(channel);
    if (length > 0 && seconds >= length) {
        seconds = std::fmod(seconds, length);
    }
    return audio::setPositionSeconds(channel, seconds);
}

void MusicPlayer::fail(const char* text, const std::string& reason) {
    char message[80];
    std::snprintf(message, sizeof message, "Error(%d): %s\n", audio::errorCode(), text);
    // The box keeps its words; the why goes beside it.
    std::fprintf(stderr, "nuppeliko: %s\n", reason.c_str());
    os::messageBox(message, "BASS ERROR!", os::Buttons::Ok, os::Icon::None);
    audio::free();
}
