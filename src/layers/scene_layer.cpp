#include "layers/scene_layer.h"

// Scene drawing arrives with the 3DS import; until then a scene layer draws nothing.
void SceneLayer::render(Display&) {}
