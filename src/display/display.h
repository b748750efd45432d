#pragma once
// The display: the program's one window, the full-screen mode, the viewport, the background and
// the frame bracket (begin, clear, end, present).

#include <cstdint>

namespace os {
struct Window;
}

class Display {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Mode change, window class, window; 0 on success, kFail otherwise.
    long create(int width, int height, int bpp, bool fullscreen);
    void setBackground(int red, int green, int blue);
    void beginFrame();
    void clear();
    void clearDepth();
    void endFrame();

    static constexpr long kFail = static_cast<long>(0x80004005);

    int width = 0, height = 0, bpp = 0;  // the requested mode
    int viewportTop = 0;                 // in back-buffer pixels
    bool fullscreen = false;
    bool showStats = false;
    std::uint32_t background = 0xFF000000;  // packed ARGB
    os::Window* window = nullptr;

private:
    bool classRegistered = false;
    bool cursorHidden = false;
};
