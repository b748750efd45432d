#include "support/headless.h"

#include <gtest/gtest.h>

#include "platform/os/message_box.h"
#include "platform/os/platform.h"

namespace testing_support {

void startHeadlessPlatform(int desktopWidth, int desktopHeight) {
    static bool started = false;
    if (started) {
        return;
    }
    os::Config config;
    config.headless = true;
    config.desktopWidth = desktopWidth;
    config.desktopHeight = desktopHeight;
    std::string error;
    ASSERT_TRUE(os::start(config, error)) << error;
    started = true;
}

MessageBoxCapture::MessageBoxCapture() {
    os::setMessageBoxObserver([this](std::string_view caption, std::string_view text) {
        shown.push_back(Box{std::string(caption), std::string(text)});
    });
}

MessageBoxCapture::~MessageBoxCapture() {
    os::setMessageBoxObserver({});
}

std::vector<std::string> MessageBoxCapture::texts() const {
    std::vector<std::string> result;
    for (const auto& box : shown) {
        result.push_back(box.text);
    }
    return result;
}

}  // namespace testing_support
