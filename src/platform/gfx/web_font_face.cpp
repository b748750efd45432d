// Faces on the web: the Liberation faces that fontconfig gives on the desktop for the common
// families, from the site's /fonts or, under node, the host's own copy.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/gfx/font_face.h"

namespace gfx {

namespace {

const char* const kFolders[] = {"/fonts", "/usr/share/fonts/truetype/liberation2"};

bool named(std::string_view family, std::initializer_list<std::string_view> names) {
    std::string lower(family);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(names.begin(), names.end(), lower) != names.end();
}

}  // namespace

std::string findFontFace(std::string_view family, int weight, int& index) {
    const char* style = "Sans";
    if (named(family, {"times new roman", "times", "serif", "liberation serif"})) {
        style = "Serif";
    } else if (named(family, {"courier new", "courier", "monospace", "liberation mono"})) {
        style = "Mono";
    }
    const std::string file =
        std::string("/Liberation") + style + (weight >= 600 ? "-Bold.ttf" : "-Regular.ttf");
    index = 0;
    for (const char* folder : kFolders) {
        const std::string path = folder + file;
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    return {};
}

}  // namespace gfx
