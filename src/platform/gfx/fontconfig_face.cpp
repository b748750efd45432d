// Faces through fontconfig, which also maps a family the system lacks ("Arial") to its
// metric-compatible stand-in.
#include "platform/gfx/font_face.h"

#include <fontconfig/fontconfig.h>

namespace gfx {

// Fills a pattern with family, weight and scalability, lets fontconfig complete it, and takes the
// closest match rather than demanding an exact one. The path is copied into a std::string because
// the match owns its text, which dies with FcPatternDestroy. `index` is left untouched when
// fontconfig fails to start or finds no match.
std::string findFontFace(std::string_view family, int weight, int& index) {
    if (!FcInit()) {
        return {};
    }
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            path = reinterpret_cast<const char*>(file);
        }
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
            index = 0;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace gfx
