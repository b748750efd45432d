/*
 * Drives the os window calls on the headless platform: class registration, posted messages,
 * destruction, the quit message and the packing of pointer places. A test posts messages, takes
 * them with peekMessage or getMessage, and hands them to the window procedure with
 * dispatchMessage. recordingProc notes what it is handed in the shared vector, which outlives a
 * test and so is cleared by each test that uses it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/window.h"
#include "support/headless.h"

namespace {

std::vector<unsigned> received;

std::intptr_t recordingProc(os::Window* window, unsigned message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    received.push_back(message);
    if (message == os::kMessageDestroy) {
        os::postQuitMessage(7);
    }
    // Nothing here destroys the window on kMessageClose; the destroy message that follows it comes
    // out of this default handling.
    return os::defaultWindowProc(window, message, wParam, lParam);
}

TEST(WindowMessages, CloseDestroysAndTheQuitCodeArrives) {
    testing_support::startHeadlessPlatform();
    received.clear();
    ASSERT_TRUE(os::registerClass("TESTCLASS", recordingProc));
    EXPECT_FALSE(os::registerClass("TESTCLASS", recordingProc));
    os::Window* window = os::createWindow("TESTCLASS", "title", 100, 100, 320, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(os::createWindow("NOCLASS", "title", 0, 0, 1, 1), nullptr);
    EXPECT_EQ(os::lastWindowError(), "no window class \"NOCLASS\"");
    EXPECT_FALSE(os::unregisterClass("TESTCLASS")) << "a window of the class still exists";

    os::postMessage(window, os::kMessageKeyDown, os::kKeyEscape, 0);
    os::postMessage(window, os::kMessageClose, 0, 0);
    os::Message message;
    std::vector<unsigned> taken;
    while (os::peekMessage(message)) {
        taken.push_back(message.id);
        os::dispatchMessage(message);
        // peekMessage hands over the quit message like the others, so the loop has to look for it
        // itself. The 7 is what recordingProc gave to postQuitMessage.
        if (message.id == os::kMessageQuit) {
            EXPECT_EQ(message.wParam, 7u);
            break;
        }
    }
    EXPECT_EQ(taken,
              (std::vector<unsigned>{os::kMessageKeyDown, os::kMessageClose, os::kMessageQuit}));
    // The destroy message is in this list but not in taken: it reaches the procedure directly,
    // without passing through the queue.
    EXPECT_EQ(received,
              (std::vector<unsigned>{os::kMessageKeyDown, os::kMessageClose, os::kMessageDestroy}));
    EXPECT_FALSE(os::peekMessage(message));
    EXPECT_TRUE(os::unregisterClass("TESTCLASS"));
}

TEST(WindowMessages, GetMessageReturnsFalseOnQuit) {
    testing_support::startHeadlessPlatform();
    os::postQuitMessage(3);
    os::Message message;
    // False still comes with a filled message: the quit code is read from its wParam.
    EXPECT_FALSE(os::getMessage(message));
    EXPECT_EQ(message.id, os::kMessageQuit);
    EXPECT_EQ(message.wParam, 3u);
}

TEST(WindowMessages, MessagesToADestroyedWindowAreDropped) {
    testing_support::startHeadlessPlatform();
    received.clear();
    ASSERT_TRUE(os::registerClass("TESTCLASS2", recordingProc));
    os::Window* window = os::createWindow("TESTCLASS2", "t", 0, 0, 10, 10);
    os::postMessage(window, os::kMessageKeyDown, 'A', 0);
    ASSERT_TRUE(os::destroyWindow(window));
    os::Message message;
    // The key was posted while the window lived, yet must not reach recordingProc now. Looping
    // until nothing is left also takes the quit posted on destruction, which would otherwise meet
    // a later test.
    while (os::peekMessage(message)) {
        EXPECT_EQ(os::dispatchMessage(message), 0);
    }
    EXPECT_EQ(received, (std::vector<unsigned>{os::kMessageDestroy}));
    EXPECT_TRUE(os::unregisterClass("TESTCLASS2"));
}

// The pointer's place travels in lParam as the old system packed it, negative places too (a drag
// that leaves the window to the left or above).
TEST(WindowMessages, PointerPlacesSurviveTheirPacking) {
    const int places[][2] = {{0, 0}, {639, 651}, {-5, 3}, {3, -7}, {32767, -32768}};
    for (const auto& [x, y] : places) {
        const std::intptr_t packed = os::pointerAt(x, y);
        EXPECT_EQ(os::pointerX(packed), x) << x << ", " << y;
        EXPECT_EQ(os::pointerY(packed), y) << x << ", " << y;
    }
    // x fills the low 16 bits and y the 16 above them: 0x34 shifted up by 16, plus 0x12.
    EXPECT_EQ(os::pointerAt(0x12, 0x34), 0x340012);
}

}  // namespace
