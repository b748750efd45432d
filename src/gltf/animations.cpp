// Animations: samplers (key times and values in the engine's axes) and the channels that apply
// them to nodes.

#include <cmath>

#include "gltf/gltf_reader.h"

namespace {

// Maps the interpolation name onto the enum. The name starts as LINEAR, so that is the result
// whenever textField succeeds without setting it; a name outside the three fails the load instead
// of falling back.
bool readInterpolation(GltfReader& reader, const JsonValue& object, GltfInterpolation& out) {
    std::string_view name = "LINEAR";
    if (!reader.textField(object, "interpolation", name)) {
        return false;
    }
    if (name == "LINEAR") {
        out = GltfInterpolation::Linear;
    } else if (name == "STEP") {
        out = GltfInterpolation::Step;
    } else if (name == "CUBICSPLINE") {
        out = GltfInterpolation::CubicSpline;
    } else {
        return reader.fail("interpolation " + std::string(name) + " is not a glTF interpolation");
    }
    return true;
}

// The sampler's times, checked; its values are read once a channel tells what they animate.
bool readTimes(GltfReader& reader, const JsonValue& object, GltfSampler& sampler,
               std::int32_t& output) {
    std::int32_t input = -1;
    if (!reader.requiredIndex(object, "input", reader.accessors.size(), "accessor", input) ||
        !reader.requiredIndex(object, "output", reader.accessors.size(), "accessor", output) ||
        !readInterpolation(reader, object, sampler.interpolation)) {
        return false;
    }
    const GltfAccessor& a = reader.accessor(input);
    // Tested before anything is read, so that sampler.times ends up with exactly one float per
    // key, which the size check in readValues relies on.
    if (a.components() != 1 || a.componentType != 5126) {
        return reader.fail("its input is not an accessor of float scalars");
    }
    if (!reader.readFloats(input, sampler.times)) {
        return false;
    }
    const std::vector<float>& times = sampler.times;
    bool increasing = true;
    // One plain pass with no early exit settles the usual good case. A NaN compares false with its
    // neighbours and so clears the flag as well.
    for (size_t k = 1; k < times.size(); ++k) {
        increasing &= times[k] > times[k - 1];
    }
    // The finite test is still needed beside the order test: a single NaN key has no neighbour to
    // compare with, and 0, 1, infinity is increasing.
    if (increasing && allFinite(times)) {
        return true;
    }
    // The first fault in key order is the one told.
    for (size_t k = 0; k < sampler.times.size(); ++k) {
        // Only a faulty list gets this far, and the second walk finds which message fits. For the
        // times 0, 2, 1, NaN it stops at the third key and tells of the order, not of the NaN
        // behind it.
        const float t = sampler.times[k];
        if (!std::isfinite(t)) {
            return reader.fail("a key time is not finite");
        }
        // Equal times fail too: the keys 1, 1 would leave a span of zero length between them.
        if (k > 0 && !(t > sampler.times[k - 1])) {
            return reader.fail("its key times are not increasing");
        }
    }
    return true;
}

// The values of a sampler for a path, with `components` floats per key, into the engine's axes.
bool readValues(GltfReader& reader, std::int32_t output, GltfPath path, std::int32_t components,
                GltfSampler& sampler) {
    const GltfAccessor& a = reader.accessor(output);
    // Weights come as a flat run of scalars, however many morph targets there are, while a
    // rotation is a four-part quaternion and translation and scale are three-part vectors.
    const std::uint32_t expectedRows = path == GltfPath::Weights    ? 1u
                                       : path == GltfPath::Rotation ? 4u
                                                                    : 3u;
    if (a.rows != expectedRows || a.columns != 1) {
        return reader.fail("its output has the wrong type for its path");
    }
    // A cubic spline stores an in-tangent, a value and an out-tangent for each key, so it needs
    // three times the floats.
    const std::uint64_t groups = sampler.interpolation == GltfInterpolation::CubicSpline ? 3 : 1;
    // Counted in floats, so that one test suits all paths: 5 cubic spline keys of a rotation need
    // 5 * 3 * 4 = 60, which 15 rows-of-4 elements give; 5 linear keys for 2 morph targets need 10,
    // which 10 scalars give.
    const std::uint64_t expected = sampler.times.size() * groups * components;
    if (std::uint64_t{a.count} * a.rows != expected) {
        return reader.fail("its output holds " + std::to_string(std::uint64_t{a.count} * a.rows) +
                           " values where its keys need " + std::to_string(expected));
    }
    if (!reader.readFloats(output, sampler.values)) {
        return false;
    }
    // A components value other than 0 also marks the sampler as read: readAnimation tests it to
    // avoid reading, and negating, the same values twice.
    sampler.components = components;
    if (!allFinite(sampler.values)) {
        return reader.fail("a key value is not finite");
    }
    // The engine's z axis points the other way, so (1, 2, 3) becomes (1, 2, -3). Spline tangents
    // lie in the same array with the same layout and must be mirrored along with the values, which
    // this stride of 3 does.
    if (path == GltfPath::Translation) {
        for (size_t i = 2; i < sampler.values.size(); i += 3) {
            sampler.values[i] = -sampler.values[i];
        }
    } else if (path == GltfPath::Rotation) {
        // Mirroring z turns the quaternion (x, y, z, w) into (-x, -y, z, w). Scales and weights
        // have no direction and stay as they were read.
        for (size_t i = 0; i + 3 < sampler.values.size(); i += 4) {
            sampler.values[i] = -sampler.values[i];
            sampler.values[i + 1] = -sampler.values[i + 1];
        }
    }
    return true;
}

// An unknown name returns false without recording an error, because the caller turns it into a
// warning and drops just that channel.
bool readPath(std::string_view name, GltfPath& path) {
    if (name == "translation") {
        path = GltfPath::Translation;
    } else if (name == "rotation") {
        path = GltfPath::Rotation;
    } else if (name == "scale") {
        path = GltfPath::Scale;
    } else if (name == "weights") {
        path = GltfPath::Weights;
    } else {
        return false;
    }
    return true;
}

// Works in two passes, since a sampler does not say what it animates: the first reads every
// sampler's key times and notes its output accessor, the second lets the channels decide how those
// outputs are read.
bool readAnimation(GltfReader& reader, const JsonValue& object, size_t index,
                   GltfAnimation& animation) {
    const JsonValue* samplers = reader.arrayField(object, "samplers");
    const JsonValue* channels = reader.arrayField(object, "channels");
    // A null list may mean an absent field or a bad one; only reader.error tells them apart, so it
    // is tested before null is taken as an empty list.
    if (!reader.error.empty() || !reader.stringField(object, "name", animation.name)) {
        return false;
    }
    const std::uint32_t samplerCount = samplers ? samplers->count : 0;
    const std::uint32_t channelCount = channels ? channels->count : 0;
    animation.samplers.resize(samplerCount);
    // Runs parallel to animation.samplers and keeps each output accessor until a channel asks for
    // its values.
    std::vector<std::int32_t> outputs(samplerCount, -1);
    for (std::uint32_t s = 0; s < samplerCount; ++s) {
        reader.setContext("animation", index);
        const JsonValue& sampler = reader.doc.item(*samplers, s);
        if (sampler.type != JsonType::Object) {
            return reader.fail("a sampler is not an object");
        }
        if (!readTimes(reader, sampler, animation.samplers[s], outputs[s])) {
            return false;
        }
        if (!animation.samplers[s].times.empty()) {
            // The last time is the greatest, since readTimes lets only increasing times through. A
            // sampler that no channel uses still counts towards the duration.
            animation.duration = std::fmax(animation.duration, animation.samplers[s].times.back());
        }
    }
    // Each sampler's values are read for the first channel that uses it; later channels must
    // animate a path of the same size.
    std::vector<GltfPath> samplerPath(samplerCount, GltfPath::Translation);
    animation.channels.reserve(channelCount);
    for (std::uint32_t c = 0; c < channelCount; ++c) {
        reader.setContext("animation", index);
        const JsonValue& channel = reader.doc.item(*channels, c);
        if (channel.type != JsonType::Object) {
            return reader.fail("a channel is not an object");
        }
        GltfChannel out;
        const JsonValue* target = reader.objectField(channel, "target");
        if (!reader.error.empty()) {
            return false;
        }
        if (!target) {
            return reader.fail("a channel has no target");
        }
        std::string_view pathName;
        // Stays -1 when the target names no node, which is tested below once the path is known.
        out.node = -1;
        if (!reader.requiredIndex(channel, "sampler", samplerCount, "sampler", out.sampler) ||
            !reader.indexField(*target, "node", reader.content.nodes.size(), "node", out.node) ||
            !reader.textField(*target, "path", pathName)) {
            return false;
        }
        if (!readPath(pathName, out.path)) {
            reader.content.warnings.push_back("animation " + std::to_string(index) + ": the path " +
                                              std::string(pathName) + " is not animated");
            continue;
        }
        if (out.node < 0) {
            continue;  // a channel without a node animates nothing
        }
        // Floats per key. Weights have no fixed size: they need one float for each morph target of
        // the mesh on the target node, so that number is looked up.
        std::int32_t components = out.path == GltfPath::Rotation ? 4 : 3;
        if (out.path == GltfPath::Weights) {
            const std::int32_t mesh = reader.content.nodes[static_cast<size_t>(out.node)].mesh;
            const size_t targets =
                mesh >= 0 ? reader.content.meshes[static_cast<size_t>(mesh)].weights.size() : 0;
            if (targets == 0) {
                return reader.fail("a channel animates the weights of node " +
                                   std::to_string(out.node) + ", which has no morph targets");
            }
            components = static_cast<std::int32_t>(targets);
        }
        GltfSampler& sampler = animation.samplers[static_cast<size_t>(out.sampler)];
        if (sampler.components == 0) {
            reader.setContext("animation", index);
            if (!readValues(reader, outputs[static_cast<size_t>(out.sampler)], out.path, components,
                            sampler)) {
                return false;
            }
            // The size alone cannot tell two paths apart: translation and scale both take 3
            // floats, but only a translation has had its z negated, so a shared sampler must keep
            // to one path.
            samplerPath[static_cast<size_t>(out.sampler)] = out.path;
        } else if (sampler.components != components ||
                   samplerPath[static_cast<size_t>(out.sampler)] != out.path) {
            return reader.fail("two channels of different paths share sampler " +
                               std::to_string(out.sampler));
        }
        // Skipped channels are left out, so a channel's place here can differ from its place in
        // the file.
        animation.channels.push_back(out);
    }
    return true;
}

}  // namespace

// The accessors, nodes and meshes must be in the reader before this runs: channel targets are
// checked against content.nodes, and the size of weight keys comes from content.meshes.
bool readAnimations(GltfReader& reader) {
    const JsonValue* list = reader.topList("animations");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    reader.content.animations.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("animation", i);
        const JsonValue& object = reader.doc.item(*list, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        GltfAnimation& animation = reader.content.animations[i];
        if (!readAnimation(reader, object, i, animation)) {
            return false;
        }
        // The content's duration becomes that of its longest animation.
        reader.content.duration = std::fmax(reader.content.duration, animation.duration);
    }
    return true;
}
