#pragma once
// The bundled production's 3DS scene: a ring of spinning cubes round a turning core, a camera
// circling them, two lights.

#include <string>

// Writes the scene; false when the file cannot be written.
bool writeProductionScene(const std::string& path);
