#pragma once
// Starting the platform for tests: headless, fixed-step clock, message boxes as lines.

#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/backend.h"

namespace testing_support {

// The GL device picture tests draw on: the compatibility-profile one, or the shader device on
// OpenGL ES 3 when NUPPELIKO_TEST_DEVICE=gles (CTest runs the picture tests once on each).
gfx::Backend glBackend();
// nuppeliko-render's command line with `arguments`, on that same device (--device gles).
std::vector<std::string> renderCommand(std::vector<std::string> arguments);

// Starts the platform headless once per test program (idempotent).
void startHeadlessPlatform(int desktopWidth = 640, int desktopHeight = 480);

// Records every message box shown while it lives.
class MessageBoxCapture {
  public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    struct Box {
        std::string caption;
        std::string text;
    };
    const std::vector<Box>& boxes() const { return shown; }
    // The texts of the boxes, in order.
    std::vector<std::string> texts() const;

  private:
    std::vector<Box> shown;
};

}  // namespace testing_support
