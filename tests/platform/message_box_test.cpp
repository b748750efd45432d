/*
 * Checks what a message box does without a screen: it writes caption and text to stderr, answers
 * by itself and shows the box to an observer. Stderr is captured around the calls, both to compare
 * it and to keep it out of the test output.
 */
#include <gtest/gtest.h>

#include "platform/os/message_box.h"
#include "platform/os/platform.h"
#include "support/headless.h"

namespace {

TEST(HeadlessMessageBox, WritesOneLineAndAnswersOk) {
    testing_support::startHeadlessPlatform();
    testing::internal::CaptureStderr();
    const os::Answer answer =
        os::messageBox("first line\nsecond\r\nthird", "Error!", os::Buttons::Ok, os::Icon::None);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, os::Answer::Ok);
    // A line break becomes one space per character: "\n" gives one space, "\r\n" gives two.
    EXPECT_EQ(err, "Error!: first line second  third\n");
}

TEST(HeadlessMessageBox, YesNoTakesThePresetAnswer) {
    testing_support::startHeadlessPlatform();
    testing::internal::CaptureStderr();
    EXPECT_EQ(os::messageBox("q", "c", os::Buttons::YesNo, os::Icon::Warning), os::Answer::Yes);
    // The preset is part of the configuration; switch it to No for this case.
    os::Config config = os::config();
    config.answerYes = false;
    std::string error;
    os::stop();
    ASSERT_TRUE(os::start(config, error)) << error;
    EXPECT_EQ(os::messageBox("q", "c", os::Buttons::YesNo, os::Icon::Warning), os::Answer::No);
    // The platform outlives this test, so the preset goes back to Yes for those that follow. As
    // before, stop comes first and start takes the changed copy.
    config.answerYes = true;
    os::stop();
    ASSERT_TRUE(os::start(config, error)) << error;
    testing::internal::GetCapturedStderr();
}

TEST(HeadlessMessageBox, ObserverSeesCaptionAndText) {
    testing_support::startHeadlessPlatform();
    testing::internal::CaptureStderr();
    testing_support::MessageBoxCapture capture;
    os::messageBox("text", "caption", os::Buttons::Ok, os::Icon::None);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].caption, "caption");
    EXPECT_EQ(capture.boxes()[0].text, "text");
}

}  // namespace
