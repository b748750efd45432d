// Progress when standard error is no terminal: one line per tenth, none with --quiet.

#include "render/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns what a run of `total` frames prints, reporting every frame once. A temporary file stands
// in for standard error because it is no terminal; it is rewound to be read back and vanishes when
// closed.
std::string shown(long total, bool enabled) {
    std::FILE* out = std::tmpfile();
    Progress progress(total, enabled, out);
    for (long done = 1; done <= total; ++done) {
        progress.update(done);
    }
    progress.finish();
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    return text;
}

TEST(Progress, OneLinePerTenthWhenNotATerminal) {
    // With fewer than ten frames one update passes several tenths, and each still gets its line: a
    // single frame prints all ten. 901 does not divide evenly by ten.
    for (long total : {1L, 7L, 901L}) {
        const std::string text = shown(total, true);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << total << ":\n" << text;
        EXPECT_NE(text.find("nuppeliko-render: 10 % ("), std::string::npos) << text;
        EXPECT_NE(text.find("nuppeliko-render: 100 % (" + std::to_string(total) + " of " +
                            std::to_string(total) + " frames"),
                  std::string::npos)
            << text;
    }
}

TEST(Progress, QuietShowsNothing) {
    EXPECT_EQ(shown(901, false), "");
}

}  // namespace
