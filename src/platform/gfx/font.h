#pragma once
// A text font drawn through a device: glyphs from a face found by name (fontconfig; "Arial"
// gives its metric-compatible stand-in), rendered into a texture when first drawn and drawn as
// pre-transformed quads.
//
//   auto font = gfx::Font::create(device, "Arial", 24, 400);
//   font->begin();
//   font->drawText(text, {10, 10, 500, 70}, 0, 0xFFFFFF00);
//   font->end();

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gfx/device.h"

namespace gfx {

// drawText formats (0: left- and top-aligned, line breaks at "\n", clipped to the rectangle).
constexpr std::uint32_t kTextNoClip = 0x100;

class Font {
  public:
    virtual ~Font() = default;

    // `height` is the cell height in pixels (ascent + descent), `weight` 400 normal, 700 bold.
    // The face is looked for and the glyphs rendered at the first drawing; when no face is found
    // or the device cannot make the glyph texture, the font draws nothing.
    static std::unique_ptr<Font> create(Device& device, std::string_view face, int height,
                                        int weight);

    // Sets the states text needs; end() restores the ones found at begin().
    virtual void begin() = 0;
    // Draws `text` from the rectangle's top-left corner in `color` (packed ARGB); returns the
    // height of the text drawn, in pixels.
    virtual int drawText(std::string_view text, const Rect& rect, std::uint32_t format,
                         std::uint32_t color) = 0;
    virtual void end() = 0;
};

}  // namespace gfx
