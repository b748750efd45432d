/*
 * Sets up what tests need to run without a display: the platform, the choice of GL device and a
 * record of message boxes. One environment variable decides both the backend and the render
 * command's arguments, so the two stay on the same device.
 */
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/message_box.h"
#include "platform/os/platform.h"
#include "support/process.h"

namespace testing_support {

namespace {
bool onShaderDevice() {
    const char* device = std::getenv("NUPPELIKO_TEST_DEVICE");
    return device && std::strcmp(device, "gles") == 0;
}
}  // namespace

gfx::Backend glBackend() {
    return onShaderDevice() ? gfx::Backend::OpenGlEs : gfx::Backend::OpenGl;
}

std::vector<std::string> renderCommand(std::vector<std::string> arguments) {
    std::vector<std::string> command{programPath("nuppeliko-render")};
    if (onShaderDevice()) {
        command.insert(command.end(), {"--device", "gles"});
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

void startHeadlessPlatform(int desktopWidth, int desktopHeight) {
    static bool started = false;
    // The first successful call fixes the desktop size; sizes passed later have no effect.
    if (started) {
        return;
    }
    os::Config config;
    config.headless = true;
    config.desktopWidth = desktopWidth;
    config.desktopHeight = desktopHeight;
    std::string error;
    // A failure returns before started is set, so the next call tries again.
    ASSERT_TRUE(os::start(config, error)) << error;
    started = true;
}

MessageBoxCapture::MessageBoxCapture() {
    // The observer keeps this object's address, so the capture must stay in place while it lives.
    os::setMessageBoxObserver([this](std::string_view caption, std::string_view text) {
        shown.push_back(Box{std::string(caption), std::string(text)});
    });
}

MessageBoxCapture::~MessageBoxCapture() {
    // Sets an empty observer, not the one before, so captures should not be nested.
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
