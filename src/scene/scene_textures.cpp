#include "scene/scene_textures.h"

const Texture* findTexture(const std::string&) {
    return nullptr;
}
void bindTexture(std::uint32_t, const Texture*) {}
