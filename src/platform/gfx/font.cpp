/*
 * Draws text as textured quads from glyphs rendered once into an atlas. Font::create returns a
 * DeferredFont, which stores the request and at the first begin() or drawText() has buildFont find
 * a face and make a TextureFont. TextureFont::build renders codes 32 to 255 with FreeType and
 * notes where they lie; drawText() then fills a dynamic vertex buffer that flush() draws in
 * batches. begin() saves and sets the device states text needs and end() puts them back;
 * drawText() outside such a pair brackets itself. A failed build leaves a font that draws nothing.
 */
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gfx/font_face.h"

namespace gfx {

namespace {

// Character codes rendered into the atlas. Codes below the first keep an empty Glyph, so a tab
// draws nothing and does not move the pen.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;
constexpr int kAtlasWidth = 512;
constexpr int kBatchGlyphs = 128;  // glyphs per draw; longer texts take several

// One character's place in the atlas (u and v from 0 to 1) and its pixel metrics. A zero width or
// height means no quad, though the advance still moves the pen, as for a space.
struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int left = 0, top = 0, width = 0, height = 0;  // bitmap box relative to pen and baseline
    int advance = 0;
};

// build() must have succeeded before the other methods run: they use the atlas and the vertex
// buffer without checking them. buildFont keeps to this by dropping a font whose build() fails.
class TextureFont : public Font {
  public:
    explicit TextureFont(Device& d) : device(d) {}

    bool build(const std::string& path, int faceIndex, int cellHeight);

    void begin() override;
    int drawText(std::string_view text, const Rect& rect, std::uint32_t format,
                 std::uint32_t color) override;
    void end() override;

  private:
    void flush(int glyphCount);

    Device& device;
    std::unique_ptr<Texture> atlas;
    std::unique_ptr<VertexBuffer> vertices;
    std::array<Glyph, kLastChar + 1> glyphs{};
    int lineHeight = 0, ascent = 0;

    // States changed by drawing, kept from begin() for end().
    static constexpr RenderState kRenderStates[] = {
        RenderState::Lighting,         RenderState::ZEnable,  RenderState::ZWriteEnable,
        RenderState::AlphaBlendEnable, RenderState::SrcBlend, RenderState::DestBlend,
        RenderState::AlphaTestEnable,  RenderState::CullMode, RenderState::SpecularEnable,
        RenderState::FogEnable};
    static constexpr TextureStageState kStageStates[] = {TextureStageState::ColorOp,
                                                         TextureStageState::ColorArg1,
                                                         TextureStageState::ColorArg2,
                                                         TextureStageState::AlphaOp,
                                                         TextureStageState::AlphaArg1,
                                                         TextureStageState::AlphaArg2,
                                                         TextureStageState::TexCoordIndex,
                                                         TextureStageState::MinFilter,
                                                         TextureStageState::MagFilter,
                                                         TextureStageState::MipFilter,
                                                         TextureStageState::TextureTransformFlags};
    // Entry i belongs to entry i of the state list above. A state newly set in begin() needs
    // adding to a list, or end() will not restore it.
    std::uint32_t savedRender[std::size(kRenderStates)] = {};
    std::uint32_t savedStage[std::size(kStageStates)] = {};
    std::uint32_t savedStage1ColorOp = 0, savedStage1AlphaOp = 0;
    bool begun = false;
};

// Loads the glyphs twice: first unrendered, to lay them out and learn the atlas height, then
// rendered, to fill the locked texture. Failures after FT_Init_FreeType set ok rather than return,
// so that the FT_Done calls are still reached.
bool TextureFont::build(const std::string& path, int faceIndex, int cellHeight) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    bool ok = false;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) == 0) {
        // The height is the cell (ascent + descent) as the old fonts measured it: from the
        // face's Windows metrics where it has them.
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        double cellUnits = os2 && os2->usWinAscent + os2->usWinDescent > 0
                               ? os2->usWinAscent + os2->usWinDescent
                               : face->ascender - face->descender;
        if (cellUnits <= 0) {
            cellUnits = face->units_per_EM;
        }
        // Scales the em so that the cell comes out at the wanted height. With 2048 units per em,
        // ascent 1900 and descent 400, a cell of 23 pixels gives an em of 23 * 2048 / 2300 = 20.48
        // pixels and an ascent of 19.
        const double em = cellHeight * face->units_per_EM / cellUnits;
        const double ascentUnits = os2 && os2->usWinAscent > 0 ? os2->usWinAscent : face->ascender;
        ascent = static_cast<int>(std::lround(ascentUnits * em / face->units_per_EM));
        lineHeight = cellHeight;
        // FreeType takes the size in 1/64 points, and at 72 dpi a point is a pixel: 20.48 becomes
        // 1311.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
        ok = true;

        // Lay the glyphs out in rows, then copy their coverage into the atlas's alpha.
        struct Placed {
            int x, y;
        };
        std::array<Placed, kLastChar + 1> placed{};
        int x = 1, y = 1, rowHeight = 0;
        for (int c = kFirstChar; c <= kLastChar && ok; ++c) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) {
                continue;
            }
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            // Metrics are in 1/64 pixel, rounded up; the two spare texels leave room for partly
            // covered pixels at both sides of the rendered bitmap. A width of 600 gives 10 + 2 =
            // 12.
            const int w = static_cast<int>((m.width + 63) / 64) + 2;
            const int h = static_cast<int>((m.height + 63) / 64) + 2;
            // A box 12 wide still fits at x = 499 (499 + 12 + 1 = 512); at 500 it starts a new row
            // below the tallest box of this one.
            if (x + w + 1 > kAtlasWidth) {
                x = 1;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            placed[c] = {x, y};
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        int atlasHeight = 1;
        // Next power of two that holds the rows and a border: y = 61 with a row of 20 needs 82 and
        // gets 128.
        while (atlasHeight < y + rowHeight + 1) {
            atlasHeight *= 2;
        }
        atlas = device.createTexture(kAtlasWidth, atlasHeight, 1, Format::A8R8G8B8);
        LockedRect locked;
        ok = atlas && atlas->lockRect(0, locked);
        for (int c = kFirstChar; c <= kLastChar && ok; ++c) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            Glyph& g = glyphs[c];
            // Rounds 1/64 pixels to the nearest whole pixel, so the pen stays on the pixel grid:
            // 650 gives 10, 672 gives 11.
            g.advance = static_cast<int>((slot->advance.x + 32) / 64);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bitmap.width);
            g.height = static_cast<int>(bitmap.rows);
            const int px = placed[c].x, py = placed[c].y;
            // A bitmap that would leave the atlas, or is not 8-bit grey, is not copied; its
            // advance stays, so the text keeps its spacing with a blank there.
            if (px + g.width > kAtlasWidth || py + g.height > atlasHeight ||
                bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
                g.width = g.height = 0;
                continue;
            }
            for (int row = 0; row < g.height; ++row) {
                auto* out = reinterpret_cast<std::uint32_t*>(
                                static_cast<std::uint8_t*>(locked.bits) +
                                static_cast<std::size_t>(py + row) * locked.pitch) +
                            px;
                const unsigned char* in = bitmap.buffer + row * bitmap.pitch;
                for (int col = 0; col < g.width; ++col) {
                    // Coverage goes into alpha over white, so modulating with the vertex colour
                    // yields that colour with its alpha scaled: coverage 0x80 is stored as
                    // 0x80FFFFFF.
                    out[col] = (std::uint32_t{in[col]} << 24) | 0x00FFFFFFu;
                }
            }
            g.u0 = static_cast<float>(px) / kAtlasWidth;
            g.v0 = static_cast<float>(py) / atlasHeight;
            g.u1 = static_cast<float>(px + g.width) / kAtlasWidth;
            g.v1 = static_cast<float>(py + g.height) / atlasHeight;
        }
        if (ok) {
            atlas->unlockRect(0);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!ok) {
        return false;
    }
    // Six vertices a glyph, two triangles without an index buffer: 768 for a full batch.
    // drawText() refills this one buffer for each batch.
    vertices =
        device.createVertexBuffer(kBatchGlyphs * 6 * sizeof(ScreenVertex),
                                  kUsageWriteOnly | kUsageDynamic, kFvfScreen, Pool::Default);
    return vertices != nullptr;
}

// The current states are read before the first one is set. Calling begin() again without end()
// would save the text states themselves, and the caller's would be lost.
void TextureFont::begin() {
    for (std::size_t i = 0; i < std::size(kRenderStates); ++i) {
        savedRender[i] = device.renderState(kRenderStates[i]);
    }
    for (std::size_t i = 0; i < std::size(kStageStates); ++i) {
        savedStage[i] = device.textureStageState(0, kStageStates[i]);
    }
    savedStage1ColorOp = device.textureStageState(1, TextureStageState::ColorOp);
    savedStage1AlphaOp = device.textureStageState(1, TextureStageState::AlphaOp);
    begun = true;

    device.setRenderState(RenderState::Lighting, 0);
    device.setRenderState(RenderState::ZEnable, 0);
    device.setRenderState(RenderState::ZWriteEnable, 0);
    device.setRenderState(RenderState::AlphaBlendEnable, 1);
    device.setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
    device.setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
    device.setRenderState(RenderState::AlphaTestEnable, 0);
    device.setRenderState(RenderState::CullMode, toValue(Cull::None));
    device.setRenderState(RenderState::SpecularEnable, 0);
    device.setRenderState(RenderState::FogEnable, 0);
    device.setTextureStageState(0, TextureStageState::ColorOp, toValue(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::ColorArg1, toValue(TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::ColorArg2, toValue(TextureArg::Diffuse));
    device.setTextureStageState(0, TextureStageState::AlphaOp, toValue(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::AlphaArg1, toValue(TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::AlphaArg2, toValue(TextureArg::Diffuse));
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    // Quads are as large in pixels as their bitmaps are in texels, so point sampling copies the
    // coverage unfiltered.
    device.setTextureStageState(0, TextureStageState::MinFilter, toValue(TextureFilter::Point));
    device.setTextureStageState(0, TextureStageState::MagFilter, toValue(TextureFilter::Point));
    device.setTextureStageState(0, TextureStageState::MipFilter, toValue(TextureFilter::None));
    device.setTextureStageState(0, TextureStageState::TextureTransformFlags,
                                toValue(TextureTransform::Disable));
    device.setTextureStageState(1, TextureStageState::ColorOp, toValue(TextureOp::Disable));
    device.setTextureStageState(1, TextureStageState::AlphaOp, toValue(TextureOp::Disable));
    device.setTexture(0, atlas.get());
    device.setTexture(1, nullptr);
    device.setVertexShader(kFvfScreen);
    device.setStreamSource(0, vertices.get(), sizeof(ScreenVertex));
}

// Without a begin() it does nothing, as there are no saved values to write back. The textures,
// vertex format and stream bound by begin() are not put back; code drawing next binds its own.
void TextureFont::end() {
    if (!begun) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kRenderStates); ++i) {
        device.setRenderState(kRenderStates[i], savedRender[i]);
    }
    for (std::size_t i = 0; i < std::size(kStageStates); ++i) {
        device.setTextureStageState(0, kStageStates[i], savedStage[i]);
    }
    device.setTextureStageState(1, TextureStageState::ColorOp, savedStage1ColorOp);
    device.setTextureStageState(1, TextureStageState::AlphaOp, savedStage1AlphaOp);
    begun = false;
}

// Expects the vertex buffer locked, and unlocks it even for an empty batch. The unlock has to come
// before the draw, which reads the buffer.
void TextureFont::flush(int glyphCount) {
    vertices->unlock();
    if (glyphCount > 0) {
        device.drawPrimitive(PrimitiveType::TriangleList, 0,
                             static_cast<std::uint32_t>(glyphCount * 2));
    }
}

// Walks the text byte by byte, moving a pen along the baseline and adding a quad for each visible
// glyph. There is no wrapping: the result is the number of lines times the line height, so two
// lines at 24 pixels return 48, and empty text returns 0.
int TextureFont::drawText(std::string_view text, const Rect& rect, std::uint32_t format,
                          std::uint32_t color) {
    // A bracket opened here is closed here; inside the caller's own begin() and end() several
    // texts share one change of states.
    const bool ownBracket = !begun;
    if (ownBracket) {
        begin();
    }
    // Clipping to the rectangle is clipping to a viewport narrowed to it.
    const Viewport saved = device.viewport();
    // Intersects in signed 64 bits, so a negative edge compares correctly with the unsigned
    // viewport and x + width cannot wrap. The rectangle {10, 10, 500, 70} in a 640 by 480 viewport
    // at the origin gives a clip of 490 by 60 at 10, 10.
    if (!(format & kTextNoClip)) {
        const std::int64_t left = std::max<std::int64_t>(rect.left, saved.x);
        const std::int64_t top = std::max<std::int64_t>(rect.top, saved.y);
        const std::int64_t right =
            std::min<std::int64_t>(rect.right, std::int64_t{saved.x} + saved.width);
        const std::int64_t bottom =
            std::min<std::int64_t>(rect.bottom, std::int64_t{saved.y} + saved.height);
        if (right <= left || bottom <= top) {
            if (ownBracket) {
                end();
            }
            return 0;
        }
        Viewport clip = saved;
        clip.x = static_cast<std::uint32_t>(left);
        clip.y = static_cast<std::uint32_t>(top);
        clip.width = static_cast<std::uint32_t>(right - left);
        clip.height = static_cast<std::uint32_t>(bottom - top);
        device.setViewport(clip);
    }

    void* data = nullptr;
    int count = 0;
    int lines = text.empty() ? 0 : 1;
    float penX = static_cast<float>(rect.left);
    float baseline = static_cast<float>(rect.top + ascent);
    // The flag follows whether the buffer is locked at the moment, so the last flush() runs just
    // when there is a lock to release.
    bool locked = vertices->lock(0, 0, &data, kLockDiscard);
    if (locked) {
        auto* v = static_cast<ScreenVertex*>(data);
        for (const char ch : text) {
            // Through unsigned char, because a plain char may be negative: 0xE9 has to index entry
            // 233. A byte is one character code, so the text must not be in a multi-byte encoding
            // such as UTF-8 beyond ASCII.
            const auto c = static_cast<unsigned char>(ch);
            if (c == '\n') {
                penX = static_cast<float>(rect.left);
                baseline += static_cast<float>(lineHeight);
                ++lines;
                continue;
            }
            const Glyph& g = glyphs[c];
            if (g.width > 0 && g.height > 0) {
                // The full batch is drawn when another glyph arrives, so 128 visible glyphs take
                // one draw and 300 take three: 128, 128 and 44.
                if (count == kBatchGlyphs) {
                    flush(count);
                    count = 0;
                    locked = vertices->lock(0, 0, &data, kLockDiscard);
                    if (!locked) {
                        break;  // the batch before is drawn; the rest is lost
                    }
                    v = static_cast<ScreenVertex*>(data);
                }
                // The glyph's top counts upward from the baseline while screen y grows downward:
                // baseline 29 and top 14 start the quad at y = 15.
                const float x0 = penX + g.left, y0 = baseline - g.top;
                const float x1 = x0 + g.width, y1 = y0 + g.height;
                ScreenVertex* q = v + count * 6;
                q[0] = {x0, y0, 0, 1, color, 0, g.u0, g.v0};
                q[1] = {x1, y0, 0, 1, color, 0, g.u1, g.v0};
                q[2] = {x0, y1, 0, 1, color, 0, g.u0, g.v1};
                q[3] = q[2];
                q[4] = q[1];
                q[5] = {x1, y1, 0, 1, color, 0, g.u1, g.v1};
                ++count;
            }
            penX += static_cast<float>(g.advance);
        }
        if (locked) {
            flush(count);
        }
    }
    device.setViewport(saved);
    if (ownBracket) {
        end();
    }
    return lines * lineHeight;
}

// The face found and the glyphs rendered: null when there is no face or the device cannot make
// the glyph texture.
std::unique_ptr<Font> buildFont(Device& device, const std::string& family, int height, int weight) {
    int index = 0;
    const std::string path = findFontFace(family, weight, index);
    // GDI reads a negative height as the character height without internal leading; the cell
    // is then a little taller. Both come here as a cell height.
    const int cell = height < 0 ? static_cast<int>(std::lround(-height * 1.15)) : height;
    // A height of -20 gives a cell of 23. An unknown face, a zero height or a cell above 512
    // pixels is refused here, before FreeType starts.
    if (path.empty() || cell <= 0 || cell > 512) {
        return nullptr;
    }
    auto font = std::make_unique<TextureFont>(device);
    if (!font->build(path, index, cell)) {
        return nullptr;
    }
    return font;
}

// Finding a face (fontconfig reads its whole configuration) and rendering the glyphs cost
// milliseconds at start-up; a font that is never drawn, as the statistics overlay is in most
// runs, pays none of it.
class DeferredFont : public Font {
  public:
    // The family is copied into a string because it is read at the first drawing, when the
    // caller's view may be gone.
    DeferredFont(Device& d, std::string_view f, int h, int w)
        : device(d), family(f), height(h), weight(w) {}

    void begin() override {
        if (Font* glyphs = built()) {
            glyphs->begin();
        }
    }
    int drawText(std::string_view text, const Rect& rect, std::uint32_t format,
                 std::uint32_t color) override {
        Font* glyphs = built();
        return glyphs ? glyphs->drawText(text, rect, format, color) : 0;
    }
    // Looks at the font rather than calling built(), so end() alone does not start the search and
    // the rendering.
    void end() override {
        if (font) {
            font->end();
        }
    }

  private:
    Font* built() {
        if (!tried) {
            // Set before building, so a failure is remembered and the search is not repeated at
            // each draw.
            tried = true;
            font = buildFont(device, family, height, weight);
        }
        return font.get();
    }

    Device& device;
    std::string family;
    int height;
    int weight;
    bool tried = false;
    std::unique_ptr<Font> font;
};

}  // namespace

// A missing face does not show here: the result is not null, and the font then draws nothing.
std::unique_ptr<Font> Font::create(Device& device, std::string_view face, int height, int weight) {
    return std::make_unique<DeferredFont>(device, face, height, weight);
}

}  // namespace gfx
