/*
 * Loads a model with tinygltf, unpacks accessor elements into plain bytes, floats or integers, and
 * lists the layout rules that the loaded model breaks. The accessor helpers build on one another:
 * accessorBytes resolves accessor, view and buffer and checks the bounds, and the typed readers
 * only reinterpret its result. layoutProblems passes one Problems collector through the check
 * functions in turn, so a single call reports faults from views, accessors, meshes, nodes,
 * animations and skins together. Since a failed check does not stop the run, the checks test an
 * index again before they follow it.
 */
#include "read_gltf.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <set>

namespace gltf_test {

namespace fs = std::filesystem;

// The process id keeps test programs running at the same time apart, and the counter keeps folders
// within one process apart. The counter is static and unguarded, so folders are to be made from
// one thread at a time.
TempDir::TempDir() {
    static int made = 0;
    dir = (fs::temp_directory_path() /
           ("nuppeliko-makegltf-" + std::to_string(getpid()) + "-" + std::to_string(++made)))
              .string();
    // A process id can be reused, so a folder left by an earlier run that ended early may have
    // this name. It is emptied first, so that tests which check for the absence of a file start
    // from nothing.
    fs::remove_all(dir);
    fs::create_directories(dir);
}

TempDir::~TempDir() {
    // The overload with an error code reports failure through it instead of throwing a filesystem
    // error out of a destructor, which would end the test program.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// A warning alone makes the result false, even when tinygltf loaded the file. The model may
// therefore be filled in although the call returned false.
bool readModel(const std::string& path, tinygltf::Model& model, std::string& messages) {
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    // The extension picks the loader, not the file's content, and the comparison is
    // case-sensitive: any name not ending in exactly .glb is read as JSON text.
    const bool ok = fs::path(path).extension() == ".glb"
                        ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                        : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    messages = error + warning;
    return ok && messages.empty();
}

// Copies element by element, so padding and interleaved neighbours between elements are dropped.
// An accessor index outside the model throws from at(), while an absent view gives an empty
// string. An accessor with no elements also gives an empty string, so emptiness alone does not
// tell the two apart.
std::string accessorBytes(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors.at(index);
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        return {};
    }
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    const std::vector<unsigned char>& data = model.buffers.at(view.buffer).data;
    // Component size times component count, so a Vec3 of floats takes 4 * 3 = 12 bytes and a Vec3
    // of unsigned bytes takes 3.
    const std::size_t elementSize =
        static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(accessor.componentType)) *
        tinygltf::GetNumComponentsInType(accessor.type);
    // A stride of 0 means that the elements are tightly packed, so the step is then the element's
    // own size.
    const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
    // The last element needs only its own bytes, not a full stride. Three 3-byte colours at stride
    // 4 need 4 * 2 + 3 = 11 bytes, not 12. A count of 0 is handled apart because count - 1 would
    // wrap round to a huge unsigned number.
    const std::size_t needed =
        accessor.count == 0 ? 0 : accessor.byteOffset + stride * (accessor.count - 1) + elementSize;
    // Two bounds are needed: the accessor has to fit in its view, and the view in the loaded
    // buffer. Both have to hold before the loop forms pointers into the data.
    if (needed > view.byteLength || view.byteOffset + view.byteLength > data.size()) {
        return {};
    }
    std::string bytes;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const auto* at = data.data() + view.byteOffset + accessor.byteOffset + i * stride;
        bytes.append(reinterpret_cast<const char*>(at), elementSize);
    }
    return bytes;
}

// The component type is not looked at, so the caller has to pass an accessor of floats; other
// types would be reinterpreted four bytes at a time. The bytes are copied unchanged, which keeps
// negative zero and subnormals intact for bitwise comparison.
std::vector<float> accessorFloats(const tinygltf::Model& model, int accessor) {
    const std::string bytes = accessorBytes(model, accessor);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// Returns the components in one flat list, each widened to 32 bits without a sign. Normalized
// values stay raw, so a full colour byte comes back as 255 and not as 1.
std::vector<std::uint32_t> accessorIntegers(const tinygltf::Model& model, int accessor) {
    const std::string bytes = accessorBytes(model, accessor);
    // Plain indexing is enough here because accessorBytes has already thrown if the index is out
    // of range.
    const int size = tinygltf::GetComponentSizeInBytes(model.accessors[accessor].componentType);
    std::vector<std::uint32_t> values;
    // The test for a positive size comes first: with a size of 0 the position would never advance.
    // A tail shorter than one component is left out.
    for (std::size_t at = 0; size > 0 && at + size <= bytes.size(); at += size) {
        std::uint32_t value = 0;
        // glTF stores the low byte first, so the bytes are taken from the last to the first. The
        // bytes 1, 2 give 2, then 2 * 256 + 1 = 513. The cast to an unsigned byte keeps values
        // from 128 up from being sign-extended into the higher bits.
        for (int b = size - 1; b >= 0; --b) {
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + b]);
        }
        values.push_back(value);
    }
    return values;
}

namespace {

// Collects failures instead of stopping at the first, so one run shows everything that is wrong.
// The lines stay in the order in which the checks ran.
struct Problems {
    std::vector<std::string> lines;
    void check(bool holds, const std::string& what) {
        if (!holds) {
            lines.push_back(what);
        }
    }
};

// glTF indices are signed in tinygltf and -1 means absent, so the sign is tested before the cast
// to an unsigned type. Callers with an optional index test for a negative value themselves.
bool inRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

void checkViews(const tinygltf::Model& model, Problems& problems) {
    for (std::size_t i = 0; i < model.bufferViews.size(); ++i) {
        const tinygltf::BufferView& view = model.bufferViews[i];
        const std::string name = "bufferView " + std::to_string(i);
        problems.check(inRange(view.buffer, model.buffers.size()), name + ": no such buffer");
        problems.check(view.byteLength >= 1, name + ": empty");
        // The missing buffer has been reported above but the function runs on, so the index is
        // tested again before it is used.
        if (inRange(view.buffer, model.buffers.size())) {
            problems.check(
                view.byteOffset + view.byteLength <= model.buffers[view.buffer].data.size(),
                name + ": past the end of its buffer");
        }
        // 0 is how tinygltf shows a view without a stride, so it is let through. With that
        // exception 4, 20 and 252 pass, while 3, 6 and 256 are reported.
        problems.check(view.byteStride == 0 || (view.byteStride >= 4 && view.byteStride <= 252 &&
                                                view.byteStride % 4 == 0),
                       name + ": byteStride not a multiple of 4 in 4..252");
        problems.check(view.target != TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER || view.byteStride == 0,
                       name + ": indices with a byteStride");
    }
}

void checkAccessors(const tinygltf::Model& model, Problems& problems) {
    for (std::size_t i = 0; i < model.accessors.size(); ++i) {
        const tinygltf::Accessor& accessor = model.accessors[i];
        const std::string name = "accessor " + std::to_string(i);
        const int size = tinygltf::GetComponentSizeInBytes(accessor.componentType);
        problems.check(size > 0 && tinygltf::GetNumComponentsInType(accessor.type) > 0,
                       name + ": unknown component type or type");
        problems.check(accessor.count >= 1, name + ": no elements");
        if (accessor.bufferView >= 0) {
            // The component has to be aligned both within the view and within the whole buffer, so
            // both offsets are needed. For a view that does not exist its offset counts as 0; the
            // fit check below then reports the accessor.
            const std::size_t inBuffer =
                accessor.byteOffset + (inRange(accessor.bufferView, model.bufferViews.size())
                                           ? model.bufferViews[accessor.bufferView].byteOffset
                                           : 0);
            // The size is tested first so that an unknown component type never reaches the
            // remainder with a zero divisor. For floats, an accessor offset of 12 in a view at 36
            // passes, since 12 and 48 are multiples of 4; a view at 38 does not.
            problems.check(size > 0 && accessor.byteOffset % size == 0 && inBuffer % size == 0,
                           name + ": not aligned to its component size in the view or buffer");
            // accessorBytes does the bounds arithmetic, and an empty result counts as not fitting.
            // An accessor with a view but a count of 0 is therefore reported twice, here and as
            // having no elements.
            problems.check(!accessorBytes(model, static_cast<int>(i)).empty(),
                           name + ": does not fit its view");
        } else {
            // Without a view the values have to come from sparse data; otherwise the accessor
            // describes nothing stored.
            problems.check(accessor.sparse.isSparse, name + ": neither a view nor sparse values");
        }
        problems.check(accessor.minValues.size() == accessor.maxValues.size(),
                       name + ": min and max of different sizes");
    }
}

void checkMeshes(const tinygltf::Model& model, Problems& problems) {
    // Three components are expected because positions are Vec3. The range test comes first, so a
    // bad accessor index yields false instead of an access out of bounds.
    const auto hasMinMax = [&](int accessor) {
        return inRange(accessor, model.accessors.size()) &&
               model.accessors[accessor].minValues.size() == 3 &&
               model.accessors[accessor].maxValues.size() == 3;
    };
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        for (const tinygltf::Primitive& primitive : model.meshes[m].primitives) {
            const std::string name = "mesh " + std::to_string(m);
            // Attributes of one primitive describe the same vertices, so their distinct counts
            // have to come down to a single value. A primitive with no usable attribute leaves the
            // set empty and fails the size test too.
            std::set<std::size_t> counts;
            for (const auto& [attribute, accessor] : primitive.attributes) {
                problems.check(inRange(accessor, model.accessors.size()),
                               name + ": " + attribute + " no such accessor");
                if (inRange(accessor, model.accessors.size())) {
                    counts.insert(model.accessors[accessor].count);
                }
            }
            problems.check(counts.size() == 1, name + ": attributes of different counts");
            // The presence test has to stay on the left: at() throws for a missing key, and the
            // short circuit keeps it from being reached.
            problems.check(primitive.attributes.count("POSITION") &&
                               hasMinMax(primitive.attributes.at("POSITION")),
                           name + ": POSITION without min and max");
            for (const auto& target : primitive.targets) {
                problems.check(!target.count("POSITION") || hasMinMax(target.at("POSITION")),
                               name + ": morph target POSITION without min and max");
            }
            if (primitive.indices >= 0) {
                problems.check(inRange(primitive.indices, model.accessors.size()) &&
                                   model.accessors[primitive.indices].type == TINYGLTF_TYPE_SCALAR,
                               name + ": indices not a scalar accessor");
            }
            problems.check(
                primitive.material < 0 || inRange(primitive.material, model.materials.size()),
                name + ": no such material");
            // Weights belong to the mesh but targets to each primitive, so the comparison is
            // repeated for every primitive. A mesh without weights passes whatever its targets
            // are.
            problems.check(model.meshes[m].weights.empty() ||
                               model.meshes[m].weights.size() == primitive.targets.size(),
                           name + ": weights do not match the morph targets");
        }
    }
}

void checkNodes(const tinygltf::Model& model, Problems& problems) {
    // Counts how many times each node is named as a child. Naming the same child twice in one node
    // counts twice and is reported as well.
    std::vector<int> parents(model.nodes.size(), 0);
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& node = model.nodes[n];
        const std::string name = "node " + std::to_string(n);
        for (int child : node.children) {
            problems.check(inRange(child, model.nodes.size()), name + ": no such child");
            if (inRange(child, model.nodes.size())) {
                ++parents[child];
            }
        }
        problems.check(node.mesh < 0 || inRange(node.mesh, model.meshes.size()),
                       name + ": no such mesh");
        problems.check(node.camera < 0 || inRange(node.camera, model.cameras.size()),
                       name + ": no such camera");
        problems.check(node.skin < 0 || inRange(node.skin, model.skins.size()),
                       name + ": no such skin");
        problems.check(node.matrix.empty() || (node.translation.empty() && node.rotation.empty() &&
                                               node.scale.empty()),
                       name + ": both a matrix and TRS");
        if (!node.rotation.empty()) {
            // This is the sum of squares, not the length itself. No square root is needed because
            // a length of 1 has a square of 1, and the small tolerance allows for rounding in the
            // stored components.
            double length = 0;
            for (double q : node.rotation) {
                length += q * q;
            }
            problems.check(std::abs(length - 1) < 1e-6, name + ": rotation not a unit quaternion");
        }
    }
    // The counts are final only after every node's children have been read, hence the separate
    // loop. A count of 0 is a root and passes.
    for (std::size_t n = 0; n < parents.size(); ++n) {
        problems.check(parents[n] <= 1, "node " + std::to_string(n) + ": more than one parent");
    }
    problems.check(inRange(model.defaultScene, model.scenes.size()), "no default scene");
}

void checkAnimations(const tinygltf::Model& model, Problems& problems) {
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& animation = model.animations[a];
        const std::string name = "animation " + std::to_string(a);
        for (const tinygltf::AnimationSampler& sampler : animation.samplers) {
            const bool known = inRange(sampler.input, model.accessors.size()) &&
                               inRange(sampler.output, model.accessors.size());
            problems.check(known, name + ": no such input or output");
            // Everything below indexes the accessors with these two numbers, so a sampler with a
            // bad reference is skipped once it has been reported.
            if (!known) {
                continue;
            }
            const tinygltf::Accessor& input = model.accessors[sampler.input];
            problems.check(input.minValues.size() == 1 && input.maxValues.size() == 1,
                           name + ": key times without min and max");
            const std::vector<float> times = accessorFloats(model, sampler.input);
            // Equal neighbours fail as well as falling ones, and each bad pair adds its own line.
            // For the times 1, 0 the one comparison is 0 > 1, which gives one line.
            for (std::size_t k = 1; k < times.size(); ++k) {
                problems.check(times[k] > times[k - 1], name + ": key times not increasing");
            }
            // A cubic spline stores an in-tangent, a value and an out-tangent for each key. With
            // two keys its output count has to be a multiple of 6, otherwise of 2. A multiple and
            // not equality is asked for because morph weights store one number per target for each
            // key.
            const std::size_t perKey = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
            const std::size_t outputs = model.accessors[sampler.output].count;
            problems.check(outputs % (perKey * input.count) == 0,
                           name + ": outputs do not match the keys");
        }
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            problems.check(inRange(channel.sampler, animation.samplers.size()) &&
                               inRange(channel.target_node, model.nodes.size()),
                           name + ": channel without its sampler or node");
        }
    }
}

}  // namespace

// An empty result means that no check failed. The model is only read, and a partly loaded one can
// be passed in too, as long as the references followed with at() exist.
std::vector<std::string> layoutProblems(const tinygltf::Model& model) {
    Problems problems;
    problems.check(model.asset.version == "2.0", "asset.version is not 2.0");
    checkViews(model, problems);
    checkAccessors(model, problems);
    checkMeshes(model, problems);
    checkNodes(model, problems);
    checkAnimations(model, problems);
    for (const tinygltf::Skin& skin : model.skins) {
        // The matrices are optional, and a negative index means that the skin has none. When
        // present there has to be one for each joint.
        problems.check(skin.inverseBindMatrices < 0 ||
                           model.accessors.at(skin.inverseBindMatrices).count == skin.joints.size(),
                       "skin: inverse bind matrices do not match the joints");
    }
    return problems.lines;
}

}  // namespace gltf_test
