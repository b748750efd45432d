#include "app/music_player.h"

#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/os/message_box.h"

std::unique_ptr<MusicPlayer> MusicPlayer::open(os::Window* window, const std::string& path) {
    // The output needs no window on this platform.
    if (!audio::init(audio::kDefaultDevice, 44100, 0)) {
        fail("Can't initialize device");
    }
    std::unique_ptr<MusicPlayer> player(new MusicPlayer);
    player->stream = audio::createStream(path, 0, 0, audio::kStreamExactPosition);
    if (player->stream == 0) {
        player->module = audio::loadModule(
            path, 0, 0, audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps);
        if (player->module == 0) {
            fail("Can't play the file");
        }
    }
    audio::start();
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

void MusicPlayer::fail(const char* text) {
    char message[80];
    std::snprintf(message, sizeof message, "Error(%d): %s\n", audio::errorCode(), text);
    os::messageBox(message, "BASS ERROR!", os::Buttons::Ok, os::Icon::None);
    audio::free();
    std::exit(1);
}
