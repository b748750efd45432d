/*
 * Checks the text of error boxes and of the log: both fill in printf-style arguments and cut the
 * result at 4095 characters. The boxes are read back from a MessageBoxCapture, the log from
 * Log::last().
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error_box.h"
#include "core/log.h"
#include "support/headless.h"

namespace {

TEST(ErrorBox, FormatsIntoOneBoxCutAt4095Characters) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture capture;
    testing::internal::CaptureStderr();
    showError("File not found: %s", "script.txt");
    const std::string longName(5000, 'x');
    // The 5000 characters alone pass the limit, so the closing "!" is cut off and 4095 x remain.
    showError("%s!", longName.c_str());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[0].caption, "Error!");
    EXPECT_EQ(capture.boxes()[0].text, "File not found: script.txt");
    EXPECT_EQ(capture.boxes()[1].text, std::string(4095, 'x'));
}

TEST(LogSink, FormatsBoundedAndShowsNothing) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture capture;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Log::format("%d meshes in %s", 3, "city.3ds");
    EXPECT_EQ(Log::last(), "3 meshes in city.3ds");
    const std::string longName(9000, 'n');
    Log::format("%s", longName.c_str());
    EXPECT_EQ(Log::last().size(), 4095u);
    // write() is given finished text, without a format, and keeps to the same limit: 9000
    // characters in, 4095 kept.
    Log::write(longName);
    EXPECT_EQ(Log::last().size(), 4095u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
