// Cameras (perspective, orthographic) and KHR_lights_punctual lights.

#include "gltf/gltf_reader.h"

namespace {

// Gives true for a value above 0 and otherwise records the error, so calls can be chained with ||.
// A NaN fails as well, since it compares false.
bool positive(GltfReader& reader, float value, const char* what) {
    return value > 0.0f || reader.fail(std::string(what) + " must be greater than 0");
}

bool readCamera(GltfReader& reader, const JsonValue& object, GltfCamera& camera) {
    std::string_view type;
    if (!reader.stringField(object, "name", camera.name) ||
        !reader.textField(object, "type", type)) {
        return false;
    }
    // An empty type matches neither name and fails here too, so the code below has just two cases
    // to tell apart.
    if (type != "perspective" && type != "orthographic") {
        return reader.fail("type " + std::string(type) + " is not perspective or orthographic");
    }
    camera.orthographic = type == "orthographic";
    // The parameters sit in a member that bears the same name as the type.
    const JsonValue* p =
        reader.objectField(object, type == "perspective" ? "perspective" : "orthographic");
    if (!reader.error.empty()) {
        return false;
    }
    if (!p) {
        return reader.fail("it has no " + std::string(type) + " member");
    }
    // Both kinds need znear, so it is tested before they part ways.
    if (!reader.doc.member(*p, "znear")) {
        return reader.fail("znear is missing");
    }
    if (!reader.numberField(*p, "znear", camera.znear) ||
        !reader.numberField(*p, "zfar", camera.zfar)) {
        return false;
    }
    if (camera.orthographic) {
        // An orthographic camera must state zfar, while a perspective one may leave it out.
        for (const char* key : {"xmag", "ymag", "zfar"}) {
            if (!reader.doc.member(*p, key)) {
                return reader.fail(std::string(key) + " is missing");
            }
        }
        // Only the order of the planes is tested here: a znear of 0 passes for an orthographic
        // camera, but not for a perspective one.
        return reader.numberField(*p, "xmag", camera.xmag) &&
               reader.numberField(*p, "ymag", camera.ymag) &&
               (camera.zfar > camera.znear || reader.fail("zfar must be greater than znear"));
    }
    if (!reader.doc.member(*p, "yfov")) {
        return reader.fail("yfov is missing");
    }
    // The chain stops at the first failure, so both numbers are read before either is tested, and
    // a bad yfov is told before a bad znear.
    if (!reader.numberField(*p, "yfov", camera.yfov) ||
        !reader.numberField(*p, "aspectRatio", camera.aspectRatio) ||
        !positive(reader, camera.yfov, "yfov") || !positive(reader, camera.znear, "znear")) {
        return false;
    }
    // Without zfar there is nothing to compare, and camera.zfar is left unchecked. The negated
    // test also turns down a zfar equal to znear.
    if (reader.doc.member(*p, "zfar") && !(camera.zfar > camera.znear)) {
        return reader.fail("zfar must be greater than znear");
    }
    return true;
}

// Reads the fields that all types share first, then lets the type decide what else is needed.
bool readLight(GltfReader& reader, const JsonValue& object, size_t index, GltfLight& light) {
    std::string_view type;
    if (!reader.stringField(object, "name", light.name) ||
        !reader.textField(object, "type", type) ||
        !reader.floatsField(object, "color", light.color.data(), 3) ||
        !reader.numberField(object, "intensity", light.intensity) ||
        !reader.numberField(object, "range", light.range)) {
        return false;
    }
    // Without this test a light with no type would reach the last branch below and pass with a
    // mere warning.
    if (!reader.doc.member(object, "type")) {
        return reader.fail("type is missing");
    }
    if (type == "directional") {
        light.type = GltfLightType::Directional;
    } else if (type == "point") {
        light.type = GltfLightType::Point;
    } else if (type == "spot") {
        light.type = GltfLightType::Spot;
        const JsonValue* spot = reader.objectField(object, "spot");
        // The cone angles live in the spot member, so a spot light without one is an error; the
        // other types never look for it.
        if (!spot) {
            return reader.fail("a spot light needs its spot member");
        }
        if (!reader.numberField(*spot, "innerConeAngle", light.innerConeAngle) ||
            !reader.numberField(*spot, "outerConeAngle", light.outerConeAngle)) {
            return false;
        }
    } else {
        // A type of a later version of the extension: kept dark, so that nodes keep their index.
        reader.content.warnings.push_back("light " + std::to_string(index) + ": the type " +
                                          std::string(type) + " is not lit");
        // Must come after the intensity field has been read, or the file's value would light it
        // again.
        light.intensity = 0.0f;
    }
    // A range written as 0 is an error, while a light without a range skips the test.
    if (reader.doc.member(object, "range") && !(light.range > 0.0f)) {
        return reader.fail("range must be greater than 0");
    }
    return reader.error.empty();
}

}  // namespace

// Fills content.cameras and then content.lights, each in file order, so that an index from the
// file finds the same entry here. A document without either list gives empty ones.
bool readCamerasAndLights(GltfReader& reader) {
    const JsonValue* cameras = reader.topList("cameras");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t cameraCount = cameras ? cameras->count : 0;
    reader.content.cameras.resize(cameraCount);
    for (std::uint32_t i = 0; i < cameraCount; ++i) {
        reader.setContext("camera", i);
        const JsonValue& object = reader.doc.item(*cameras, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readCamera(reader, object, reader.content.cameras[i])) {
            return false;
        }
    }
    // The lights are nested in extensions, then KHR_lights_punctual, then lights. Each step is
    // skipped when the one before gave null, so a single error test after the chain covers them
    // all, and an absent extension simply means no lights.
    const JsonValue* extensions = reader.objectField(reader.doc.root(), "extensions");
    const JsonValue* punctual =
        extensions ? reader.objectField(*extensions, "KHR_lights_punctual") : nullptr;
    const JsonValue* lights = punctual ? reader.arrayField(*punctual, "lights") : nullptr;
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t lightCount = lights ? lights->count : 0;
    reader.content.lights.resize(lightCount);
    for (std::uint32_t i = 0; i < lightCount; ++i) {
        reader.setContext("light", i);
        const JsonValue& object = reader.doc.item(*lights, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readLight(reader, object, i, reader.content.lights[i])) {
            return false;
        }
    }
    return true;
}
