#pragma once
// Private to the gfx service: where a font's face comes from. One backend per file; the desktop
// asks fontconfig (fontconfig_face.cpp).

#include <string>
#include <string_view>

namespace gfx {

// The face file for a family name and weight (400 normal, 700 bold), with the face's index in
// that file; empty when there is none.
std::string findFontFace(std::string_view family, int weight, int& index);

}  // namespace gfx
