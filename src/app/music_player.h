#pragma once
// The soundtrack: one music file, a sampled stream or else a tracker module, played from the
// demo's start second. Usage: open, setPosition(startTime), and play() right after the timeline
// clock starts. Audio errors show a box of their own and end the start-up, which the program
// leaves with exit status 1. Destroying the player releases the audio library.

#include <cstdint>
#include <memory>
#include <string>

namespace os {
struct Window;
}

class MusicPlayer {
  public:
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Initialises the audio output for the display's window and opens the file. Returns a
    // ready player, or none after fail().
    static std::unique_ptr<MusicPlayer> open(os::Window* window, const std::string& path);
    // Moves playback to that second of the file, exactly: a module's notes begun before it are
    // heard as they would be there.
    void setPosition(int seconds);
    // Starts playback, or resumes it after pause(); both kinds start again from the beginning
    // at their end.
    void play();
    void pause();
    // Moves to that second of the file, to the nearest frame of the mix, also while playing;
    // a second past the end is taken in the pass of the loop it falls in. False (and no move)
    // before 0, or past the end of a stream whose length is not known.
    bool moveTo(double seconds);
    // Shows "Error(<code>): <text>" with the caption "BASS ERROR!", with the reason on
    // standard error, and releases the audio library.
    static void fail(const char* text, const std::string& reason);

    std::uint32_t stream = 0;  // 0 when the file is a module
    std::uint32_t module = 0;  // 0 when the file is a stream

  private:
    MusicPlayer() = default;
};
