// Editor chunks (0x3D3D and below) other than the meshes: colours, percentages, materials and
// their maps, named objects, lights and cameras.

#include "core/log.h"
#include "io3ds/scene_loader.h"

void SceneLoader::readColorFloat() {
    // Seeded with the current colour: a read that does not fit leaves rgb untouched, so the
    // assignments below then change nothing.
    float rgb[3] = {currentColor.red, currentColor.green, currentColor.blue};
    reader.read(rgb, 4, 3);
    currentColor.red = rgb[0];
    currentColor.green = rgb[1];
    currentColor.blue = rgb[2];
}

void SceneLoader::readColorBytes() {
    std::uint8_t rgb[3] = {0, 0, 0};
    // Tested before the read, which moves the position even when it fails. A short chunk keeps the
    // previous colour instead of turning it black.
    const bool present = reader.remaining() >= 3;
    reader.read(rgb, 1, 3);
    if (present) {
        // The factor is about 1/255: 128 becomes about 0.502 and 255 becomes 1.0.
        currentColor.red = rgb[0] * 0.003921569f;
        currentColor.green = rgb[1] * 0.003921569f;
        currentColor.blue = rgb[2] * 0.003921569f;
    }
}

void SceneLoader::readPercentInt() {
    std::int16_t percent = 0;
    // A stored 50 becomes 0.5; a failed read keeps the last percentage.
    if (readValue(percent)) {
        currentPercent = percent * 0.01f;
    }
}

void SceneLoader::readPercentFloat() {
    readValue(currentPercent);
}

void SceneLoader::readMaterial() {
    this->content.materials.push_back(std::make_unique<Material>());
    // The list owns the material through a unique_ptr, so this pointer stays valid when the vector
    // grows.
    currentMaterial = this->content.materials.back().get();
    walkRestOfChunk();
}

void SceneLoader::readMaterialName() {
    if (!currentMaterial) {
        return;
    }
    readString(currentMaterial->name);
    // The current material is always the last one made. Groups name the first of a name.
    materialsByName.try_emplace(currentMaterial->name,
                                static_cast<std::int32_t>(content.materials.size() - 1));
}

// Colour chunks only fill currentColor, so the copy into the chosen field has to wait until the
// nested chunks are walked.
void SceneLoader::readMaterialColor(Color4 Material::*field) {
    walkRestOfChunk();
    if (currentMaterial) {
        currentMaterial->*field = currentColor;
    }
}

void SceneLoader::readMaterialPercent(float Material::*field) {
    walkRestOfChunk();
    if (currentMaterial) {
        currentMaterial->*field = currentPercent;
    }
}

// Both the flag and the target must be set before the walk: readMapName, reached inside it, learns
// only from mapNameTarget which of the material's names to fill.
void SceneLoader::readMap(std::uint32_t bit, std::string Material::*field) {
    if (currentMaterial) {
        currentMaterial->mapFlags |= bit;
        mapNameTarget = &(currentMaterial->*field);
    }
    walkRestOfChunk();
    // A file name after the map chunk belongs to no map.
    mapNameTarget = nullptr;
}

void SceneLoader::readMapName() {
    std::string name;
    readString(name);
    if (mapNameTarget) {
        *mapNameTarget = std::move(name);
    }
}

void SceneLoader::readNamedObject() {
    // Read before the walk because lights and cameras inside are constructed with this name, by
    // which linkTargets later finds their targets.
    readString(currentName);
    if (Log::enabled()) {
        Log::format("Ladattiin objekti nimelt\xE4\xE4n %s\n", currentName.c_str());
    }
    walkRestOfChunk();
}

void SceneLoader::readLight() {
    this->content.lights.push_back(std::make_unique<Light>(currentName));
    // Set before the walk so that a nested spotlight chunk can fill in this light.
    currentLight = this->content.lights.back().get();
    addNode(currentLight);
    currentLight->position = readVector();
    walkRestOfChunk();
    // The registers are not reset between lights: a light without its own range takes the last.
    currentLight->color = currentColor;
    currentLight->innerRange = currentInnerRange;
    currentLight->outerRange = currentOuterRange;
    currentLight->attenuation = currentAttenuation;
    if (Log::enabled()) {
        const Vector3& p = currentLight->position;
        Log::format("\tlight pos => x: %f, y: %f, z: %f\n", p.x, p.y, p.z);
        Log::format("\tlight color => r: %f, g: %f, b: %f\n", currentColor.red, currentColor.green,
                    currentColor.blue);
    }
}

void SceneLoader::readSpotlight() {
    if (!currentLight) {
        return;
    }
    // linkTargets looks up a target node only for lights with this flag.
    currentLight->spot = true;
    currentLight->spotPosition = readVector();
    readValue(currentLight->hotspot);
    readValue(currentLight->falloff);
}

void SceneLoader::readCamera() {
    content.cameras.push_back(std::make_unique<Camera>(currentName));
    currentCamera = content.cameras.back().get();
    addNode(currentCamera);
    // Each read advances the position, so these calls must keep the order of the fields in the
    // file: position, target, bank, lens.
    currentCamera->position = readVector();
    currentCamera->target = readVector();
    readValue(currentCamera->bank);
    readValue(currentCamera->lens);
    if (Log::enabled()) {
        const Vector3& p = currentCamera->position;
        const Vector3& t = currentCamera->target;
        Log::format("\tcamera pos => x: %f, y: %f, z: %f\n", p.x, p.y, p.z);
        Log::format("\tcamera target pos => x: %f, y: %f, z: %f\n", t.x, t.y, t.z);
    }
}
