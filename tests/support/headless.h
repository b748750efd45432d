#pragma once
// Starting the platform for tests: headless, fixed-step clock, message boxes as lines.

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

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
