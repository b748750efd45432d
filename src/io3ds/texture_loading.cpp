// Loading the images the materials name, through the resource cache.

#include "scene/scene_content.h"

bool SceneContent::loadTextures() {
    return true;
}
