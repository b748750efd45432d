/*
 * Gives each test a temporary folder laid out like a production, with a script.txt and a tavara
 * link to the stored pictures, and runs the renderer on it as a separate process. The numbered PNG
 * files are then decoded into memory, where tests probe single pixels within a small tolerance. A
 * test may render several times, since every call replaces the script and clears the previous
 * output.
 */
#pragma once
// Runs nuppeliko-render on a script of the test's own over the picture fixtures, and reads the
// frames back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/image_file.h"
#include "support/headless.h"
#include "support/process.h"

struct Rgb {
    int r, g, b;
};

// The tolerance holds for each channel by itself and includes its bound: with 3, a 40 matches 37
// to 43.
inline bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct Rendered {
    testing_support::ProcessResult process;
    std::vector<gfx::DecodedImage> frames;

    // Texels are stored with blue first. x has to be below the width, since a larger one lands in
    // a following row; a frame that was not rendered throws std::out_of_range.
    Rgb at(size_t frame, int x, int y) const {
        const auto& image = frames.at(frame);
        const size_t i = (static_cast<size_t>(y) * image.width() + x) * 4;
        return {image.texels.at(i + 2), image.texels.at(i + 1), image.texels.at(i)};
    }
};

class RenderTest : public testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        production = fs::temp_directory_path() /
                     ("nuppeliko-render-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(production);
        fs::create_directories(production);
        fs::create_directory_symlink(std::string(NUPPELIKO_FIXTURES) + "/images/tavara",
                                     production / "tavara");
    }
    // Removes the tavara link itself, not the pictures it points to.
    void TearDown() override { std::filesystem::remove_all(production); }

    // Writes the script, renders with the extra arguments into out/ and loads every frame.
    Rendered render(const std::string& scriptText, std::vector<std::string> args) {
        namespace fs = std::filesystem;
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before the renderer starts.
        std::ofstream(production / "script.txt", std::ios::binary) << scriptText;
        const fs::path out = production / "out";
        fs::remove_all(out);
        std::vector<std::string> argv =
            testing_support::renderCommand({"--quiet", "-o", out.string()});
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(production.string());
        Rendered result;
        result.process = testing_support::runProcess(argv);
        for (int i = 0;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", i);
            gfx::DecodedImage image;
            std::string reason;
            // The first missing or unreadable frame ends the loading without failing the test, so
            // callers check the number of frames themselves.
            if (!fs::exists(out / name) ||
                !gfx::loadImageFile((out / name).string(), image, reason)) {
                break;
            }
            result.frames.push_back(std::move(image));
        }
        return result;
    }

    std::filesystem::path production;
};
