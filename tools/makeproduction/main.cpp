// nuppeliko-makeproduction: draws the pictures and builds the 3DS scene of the bundled
// production.
//
//   nuppeliko-makeproduction production/tavara
//
// Everything is computed here, so the production carries nothing made elsewhere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/png_writer.h"
#include "scene.h"

namespace {

// Pixels lie row by row with the top row first, so (x, y) is at y * width + x. All of them start
// as opaque black, and title() relies on that: it draws only the cells of the letters and leaves
// the rest as it is.
struct Picture {
    int width, height;
    std::vector<std::uint32_t> argb;

    Picture(int w, int h) : width(w), height(h), argb(static_cast<size_t>(w) * h, 0xFF000000) {}
    // The caller keeps x and y inside the picture; they are not checked here. The colour parts may
    // run past 0 to 1, as the flare's sums do.
    void set(int x, int y, float r, float g, float b) {
        // The clamp keeps a part that is too bright from spilling into the bits of its neighbour.
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
        auto channel = [](float v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        argb[static_cast<size_t>(y) * width + x] =
            0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
};

bool save(const Picture& picture, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    if (!gfx::writePng(path, picture.width, picture.height, picture.argb.data())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A night sky: a vertical gradient with a soft plasma and scattered stars.
Picture backdrop() {
    Picture p(640, 480);
    // A fixed seed puts the stars in the same places on every run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const float v = static_cast<float>(y) / p.height;
            // The two waves of 0.25 around 0.5 keep the plasma between 0 and 1. The inner sine
            // bends the stripes of the first wave so that they don't run straight down.
            const float plasma = 0.5f + 0.25f * std::sin(x * 0.021f + std::sin(y * 0.013f) * 3) +
                                 0.25f * std::sin(y * 0.017f + x * 0.006f);
            // Red grows towards the bottom while blue fades. With the plasma at 0.5, blue is 0.18
            // + 0.175 = 0.355 in the top row and close to 0.18 in the last.
            p.set(x, y, 0.05f + 0.25f * v * plasma, 0.02f + 0.08f * plasma,
                  0.18f + 0.35f * (1 - v) * plasma);
        }
    }
    for (int i = 0; i < 400; ++i) {
        // The unsigned product wraps at 32 bits, which is well defined and part of the generator.
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so they are dropped. The
        // 24 bits left also fit an int, which keeps the remainder from being negative.
        const int x = static_cast<int>(seed >> 8) % p.width;
        seed = seed * 1664525u + 1013904223u;
        // Stars stay in the upper two thirds, rows 0 to 319.
        const int y = static_cast<int>(seed >> 8) % (p.height * 2 / 3);
        const float b = 0.5f + 0.5f * static_cast<float>((seed >> 4) & 0xFF) / 255.0f;
        p.set(x, y, b, b, b);
    }
    return p;
}

// Block letters of a 5 × 7 font, one bit a cell, rows top first.
const char* const kGlyphs[] = {
    /*N*/ "10001110011010110011100011000110001",
    /*U*/ "10001100011000110001100011000101110",
    /*P*/ "11110100011000111110100001000010000",
    /*E*/ "11111100001000011110100001000011111",
    /*L*/ "10000100001000010000100001000011111",
    /*I*/ "01110001000010000100001000010001110",
    /*K*/ "10001100101010011000101001001010001",
    /*O*/ "01110100011000110001100011000101110",
};

// The title and its mask: the letters' cells as bevelled blocks.
void title(Picture& colour, Picture& mask) {
    // Indices into kGlyphs, where each letter is stored once; the doubled P is index 2 twice.
    const int order[] = {0, 1, 2, 2, 3, 4, 5, 6, 7};  // N U P P E L I K O
    // These numbers have to fit the picture. The last column starts at 13 + (8 * 6 + 4) * 9 = 481
    // and ends at 488, and the last row of cells ends at 32 + 6 * 9 + 7 = 93, inside the 512 × 128
    // that main() passes. A longer word or a larger cell needs a larger picture, and the mask must
    // be as large as the colours.
    const int cell = 8, gap = 1, left = 13, top = 32;
    for (int letter = 0; letter < 9; ++letter) {
        const char* glyph = kGlyphs[order[letter]];
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph[row * 5 + column] != '1') {
                    continue;
                }
                // Six columns a letter: five of the glyph and one left blank between letters.
                const int x0 = left + (letter * 6 + column) * (cell + gap);
                const int y0 = top + row * (cell + gap);
                for (int y = y0; y < y0 + cell; ++y) {
                    for (int x = x0; x < x0 + cell; ++x) {
                        // The bevel: 1 in the top left corner of the cell, down to 1 - 0.04 * 14 =
                        // 0.44 in the bottom right one.
                        const float shade = 1.0f - 0.04f * static_cast<float>(y - y0 + x - x0);
                        // Runs over the whole word and not over one cell, so the colour goes from
                        // yellow in the top row to pink in the bottom one.
                        const float warm = static_cast<float>(y - top) / 63.0f;
                        colour.set(x, y, shade, shade * (0.9f - 0.4f * warm), shade * warm);
                        mask.set(x, y, 1, 1, 1);
                    }
                }
            }
        }
    }
}

// A lens flare: a bright core with a soft halo and a faint ring, black outside (drawn additive).
Picture flare() {
    Picture p(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The centre lies between pixels 127 and 128, which keeps the picture symmetric. A
            // distance of 1 is 128 pixels, and the corners come to about 1.41.
            const float d = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
            const float core = std::exp(-d * d * 40.0f);
            // Reaches zero at distance 1, so the corners are black and no square edge shows when
            // the picture is added to what is behind it.
            const float halo = std::max(0.0f, 1.0f - d) * 0.35f;
            // Strongest at distance 0.7 and down to about a third 1/18 further in or out, some 7
            // pixels.
            const float ring = std::exp(-std::pow((d - 0.7f) * 18.0f, 2.0f)) * 0.25f;
            // At the centre the sums are above 1 in all three parts, and set() cuts them to white.
            // The ring has no blue, which tints it yellow-green.
            p.set(x, y, core + halo + ring * 0.6f, core + halo * 0.8f + ring, core + halo * 0.5f);
        }
    }
    return p;
}

// A turning emblem: spokes on a disc, and its round mask.
void emblem(Picture& colour, Picture& mask) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float dx = x - 127.5f, dy = y - 127.5f;
            const float d = std::hypot(dx, dy) / 128.0f;
            const float a = std::atan2(dy, dx);
            // Eight spokes. Because 8 is a whole number, the jump of the angle from pi to -pi
            // leaves no seam.
            const float spokes = 0.5f + 0.5f * std::cos(a * 8.0f);
            // A solid rim from 0.55 to 0.95, spokes alone from 0.12 to 0.55, and a hole in the
            // middle.
            const bool inside = d < 0.95f && (d > 0.55f || spokes > 0.6f) && d > 0.12f;
            colour.set(x, y, 0.2f + 0.8f * spokes, 0.6f + 0.4f * d, 1.0f);
            // Only the outer edge is soft: the mask falls from 1 at distance 0.90 to 0 at 0.95,
            // about 6 pixels. The hole and the sides of the spokes are cut hard.
            const float m = inside ? std::min(1.0f, (0.95f - d) * 20.0f) : 0.0f;
            mask.set(x, y, m, m, m);
        }
    }
}

}  // namespace

namespace {

const char* const kUsage =
    "usage: nuppeliko-makeproduction TAVARA_DIR\n"
    "Draws the pictures and builds the 3DS scene of the bundled production into TAVARA_DIR\n"
    "(backdrop.png, emblem.png, emblemmask.png, flare.png, logo.png, logomask.png, scene.3ds).\n"
    "Everything is computed here: production/tavara is made again with\n"
    "  nuppeliko-makeproduction production/tavara\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    Picture logo(512, 128), logoMask(512, 128);
    title(logo, logoMask);
    Picture ring(256, 256), ringMask(256, 256);
    emblem(ring, ringMask);
    // The first failure ends the chain: later files are not written, and those already written
    // stay.
    const bool ok = save(backdrop(), folder, "backdrop.png") && save(logo, folder, "logo.png") &&
                    save(logoMask, folder, "logomask.png") && save(flare(), folder, "flare.png") &&
                    save(ring, folder, "emblem.png") && save(ringMask, folder, "emblemmask.png") &&
                    writeProductionScene(folder + "/scene.3ds");
    return ok ? 0 : 1;
}
