// nuppeliko-plotcurves: pictures of the engine's own curves for the author documentation. Each
// keyframe picture plots one image-layer track through the same five keys with a few tension,
// continuity and bias settings, evaluated by VectorTrack itself; the fall-off picture plots a 3DS
// light's strength over distance for a few inner ranges.
//
//   nuppeliko-plotcurves OUTPUT_DIR    writes curves-tension.png, curves-continuity.png,
//                                      curves-bias.png and light-falloff.png

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/vector_track.h"
#include "platform/gfx/png_writer.h"

namespace {

constexpr int kWidth = 640, kHeight = 320, kMargin = 24;
// Must match the time of the last key in kKeys, or the curve ends too early or runs on past it.
constexpr float kDuration = 4.0f;  // seconds from the first key to the last

// The keys, as `T N anim ( position 0 Y tcb ... )` lines would make them: time, height.
const float kKeys[][2] = {{0, 0.1f}, {1, 0.5f}, {2, 0.65f}, {3, 0.3f}, {4, 0.9f}};

// One curve of a picture; its three values are given to all five keys alike.
struct Setting {
    float tension, continuity, bias;
    std::uint32_t colour;
};

class Canvas {
  public:
    Canvas() : pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFFFFu) {}

    // A filled disc around the nearest pixel: radius 0 is a single pixel, radius 1 a plus of five.
    // Each pixel is checked against the picture, so a disc or a curve may lie partly or wholly
    // outside.
    void dot(float x, float y, std::uint32_t colour, int radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx;
                const int py = static_cast<int>(std::lround(y)) + dy;
                if (dx * dx + dy * dy <= radius * radius && px >= 0 && py >= 0 && px < kWidth &&
                    py < kHeight) {
                    pixels[static_cast<std::size_t>(py) * kWidth + px] = colour;
                }
            }
        }
    }
    void line(float x0, float y0, float x1, float y1, std::uint32_t colour, int radius) {
        // At least one step for each pixel of the longer side, so the dots leave no gaps: from x =
        // 10 to 20 there are 11 steps and 12 dots. The 1 added also keeps a line of no length from
        // dividing by zero.
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            dot(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, colour, radius);
        }
    }
    bool save(const std::string& path) const {
        return gfx::writePng(path, kWidth, kHeight, pixels.data());
    }

  private:
    std::vector<std::uint32_t> pixels;
};

// Time 0 is at x = 24 and time 4 at x = 616.
float screenX(float t) {
    return kMargin + t / kDuration * (kWidth - 2 * kMargin);
}
// Turned over, as pixel rows count downwards: height 0 is at y = 296, 0.5 at 160 and 1 at 24. A
// curve that swings a little past 0 or 1 still shows in the margin.
float screenY(float v) {
    return kHeight - kMargin - v * (kHeight - 2 * kMargin);
}

bool plot(const std::string& path, const std::vector<Setting>& settings) {
    Canvas canvas;
    // Drawn first so that the curves cover the grid. The lines reach half a margin beyond the
    // plot, from y = 12 to 308.
    for (int second = 0; second <= 4; ++second) {  // a grey line at every key's time
        canvas.line(screenX(second), kMargin / 2, screenX(second), kHeight - kMargin / 2,
                    0xFFDDDDDDu, 0);
    }
    // Later settings are painted over earlier ones, so where curves meet the last colour shows.
    for (const Setting& s : settings) {
        VectorTrack track;
        for (const auto& k : kKeys) {
            VectorKey key;
            key.time = k[0];
            // Only the height is plotted; x and z stay 0.
            key.value = {0.0f, k[1], 0.0f};
            key.tension = s.tension;
            key.continuity = s.continuity;
            key.bias = s.bias;
            track.addKey(key);
        }
        // Called once for each setting, after the last key has been added and before the first
        // evaluation.
        track.prepare();
        float lastX = screenX(0), lastY = screenY(track.evaluate(0).y);
        // 800 steps over 592 pixels are finer than one pixel across, and 200 steps a second put a
        // sample exactly on every key. The samples are joined with lines because steep parts would
        // otherwise break up into dots.
        for (int i = 1; i <= 800; ++i) {
            const float t = kDuration * static_cast<float>(i) / 800.0f;
            const float x = screenX(t), y = screenY(track.evaluate(t).y);
            canvas.line(lastX, lastY, x, y, s.colour, 1);
            lastX = x;
            lastY = y;
        }
    }
    // Drawn last so that no curve hides a key. The keys are the same for every setting, so one set
    // of dots serves all the curves.
    for (const auto& k : kKeys) {
        canvas.dot(screenX(k[0]), screenY(k[1]), 0xFF000000u, 5);
    }
    return canvas.save(path);
}

// A light's strength over distance, as the scene sets its lights on the device: attenuation
// 1 / (a1 d) with a1 = 0.05 / inner range, both in the engine's units (file units x 0.1, which
// cancel), so 20 x inner range / d. Without range chunks the strength is 1 everywhere.
float lightStrength(float innerRange, float distance) {
    const float attenuation1 = (1.0f / innerRange) * 0.05f;
    return 1.0f / (attenuation1 * distance);
}

bool plotFalloff(const std::string& path) {
    constexpr float kMaxDistance = 100.0f, kMaxStrength = 4.0f;  // file units, times the colour
    auto x = [](float d) { return kMargin + d / kMaxDistance * (kWidth - 2 * kMargin); };
    auto y = [](float a) { return kHeight - kMargin - a / kMaxStrength * (kHeight - 2 * kMargin); };
    Canvas canvas;
    for (int d = 0; d <= 100; d += 10) {
        canvas.line(x(d), y(0), x(d), y(kMaxStrength), 0xFFEEEEEEu, 0);
    }
    for (int a = 0; a <= 4; ++a) {
        canvas.line(x(0), y(a), x(kMaxDistance), y(a), a == 1 ? 0xFF808080u : 0xFFDDDDDDu,
                    a == 1 ? 1 : 0);
    }
    constexpr std::uint32_t kRed = 0xFFD03030u, kGreen = 0xFF30A030u, kBlue = 0xFF3050D0u;
    const struct {
        float innerRange;
        std::uint32_t colour;
    } lights[] = {{1.0f, kRed}, {2.5f, kGreen}, {5.0f, kBlue}};
    for (const auto& light : lights) {
        bool drawing = false;
        float lastX = 0, lastY = 0;
        for (int i = 1; i <= 1000; ++i) {
            const float d = kMaxDistance * static_cast<float>(i) / 1000.0f;
            const float a = lightStrength(light.innerRange, d);
            if (a > kMaxStrength) {
                continue;
            }
            if (drawing) {
                canvas.line(lastX, lastY, x(d), y(a), light.colour, 1);
            }
            drawing = true;
            lastX = x(d);
            lastY = y(a);
        }
        // Where the light has its own colour: 20 x the inner range.
        canvas.dot(x(20 * light.innerRange), y(1), 0xFF000000u, 4);
    }
    for (float d = 0; d < kMaxDistance; d += 4) {  // no range chunks: dashes at 1
        canvas.line(x(d), y(1) - 4, x(d + 2), y(1) - 4, 0xFF000000u, 0);
    }
    return canvas.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fputs(
            "usage: nuppeliko-plotcurves OUTPUT_DIR\n"
            "Plots the engine's keyframe curves through five keys as PNG pictures:\n"
            "  curves-tension.png     tension -1 (red), 0 (green), 1 (blue); continuity and bias "
            "0\n"
            "  curves-continuity.png  continuity -1 (red, the script's default), 0 (green),\n"
            "                         1 (blue); tension and bias 0\n"
            "  curves-bias.png        bias -1 (red), 0 (green), 1 (blue); tension and\n"
            "                         continuity 0\n"
            "Time runs to the right, one second between keys; the black dots are the keys.\n"
            "  light-falloff.png      a 3DS light's strength (times its colour, 0 to 4 upwards)\n"
            "                         over the distance from it (0 to 100 file units) for inner\n"
            "                         ranges 1 (red), 2.5 (green) and 5 (blue); a black dot\n"
            "                         where each has its own colour, black dashes for a light\n"
            "                         without range chunks\n",
            argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    const std::string dir = argv[1];
    constexpr std::uint32_t kRed = 0xFFD03030u, kGreen = 0xFF30A030u, kBlue = 0xFF3050D0u;
    const bool ok =
        plot(dir + "/curves-tension.png",
             {{-1, 0, 0, kRed}, {0, 0, 0, kGreen}, {1, 0, 0, kBlue}}) &&
        plot(dir + "/curves-continuity.png",
             {{0, -1, 0, kRed}, {0, 0, 0, kGreen}, {0, 1, 0, kBlue}}) &&
        plot(dir + "/curves-bias.png", {{0, 0, -1, kRed}, {0, 0, 0, kGreen}, {0, 0, 1, kBlue}}) &&
        plotFalloff(dir + "/light-falloff.png");
    if (!ok) {
        std::fprintf(stderr, "nuppeliko-plotcurves: cannot write the pictures in %s\n",
                     dir.c_str());
        return 1;
    }
    return 0;
}
