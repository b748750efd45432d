// tinygltf as the glTF peer: its loader with images left undecoded (ours takes them from its
// texture cache, assimp keeps them compressed), counting the triangles it read; and the same
// followed by what an engine on tinygltf does next to draw: one interleaved vertex array
// (position, normal, texture coordinate) and one 32-bit index array per triangle primitive, which
// is what our reader's load ends with.

#include "peers/peers.h"

#ifdef NUPPELIKO_BENCH_TINYGLTF

#include <tiny_gltf.h>

#include <cstring>
#include <vector>

namespace peers {

namespace {

// Returning true tells tinygltf the image was handled, so the load goes on with the encoded bytes
// untouched; false would make it report a failed load.
bool keepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*) {
    return true;
}

// The accessor's element i, component c, as a float (float data only: what exporters write for
// positions, normals and texture coordinates).
struct FloatView {
    // Points into the model's own buffer, so a view is valid only while that model lives and its
    // buffers stay unchanged.
    const unsigned char* data = nullptr;
    // Bytes, not floats, from the start of one element to the start of the next.
    size_t stride = 0;
    // Stays 0 when there is nothing to read, which keeps the loops and checks in buildArrays from
    // touching the null data pointer.
    size_t count = 0;
};

// Resolves accessor, buffer view and buffer to a raw pointer without copying. An absent attribute
// (index -1), a component type other than float or an accessor without a buffer view gives the
// empty view.
FloatView floatView(const tinygltf::Model& model, int index, size_t components) {
    FloatView view;
    if (index < 0) {
        return view;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.bufferView < 0) {
        return view;
    }
    const tinygltf::BufferView& bufferView =
        model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(bufferView.buffer)];
    // The accessor's offset is relative to its buffer view, and the view's to the buffer, so both
    // are added.
    view.data = buffer.data.data() + bufferView.byteOffset + accessor.byteOffset;
    // A byteStride of 0 means tightly packed elements: 3 components then step 12 bytes, 2
    // components step 8.
    view.stride = bufferView.byteStride ? bufferView.byteStride : components * sizeof(float);
    view.count = accessor.count;
    return view;
}

int attribute(const tinygltf::Primitive& primitive, const char* name) {
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
}

// Both vectors are refilled for each triangle primitive and keep their capacity, so memory grows
// only when a larger primitive comes along. Only the triangle count leaves the function.
long buildArrays(const tinygltf::Model& model) {
    long triangles = 0;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
                continue;
            }
            const FloatView positions = floatView(model, attribute(primitive, "POSITION"), 3);
            const FloatView normals = floatView(model, attribute(primitive, "NORMAL"), 3);
            const FloatView uvs = floatView(model, attribute(primitive, "TEXCOORD_0"), 2);
            // Eight floats per vertex: position at 0, normal at 3, texture coordinate at 6. The
            // zero fill is what remains where a primitive has no normals or texture coordinates,
            // or fewer than positions.
            vertices.assign(positions.count * 8, 0.0f);
            for (size_t i = 0; i < positions.count; ++i) {
                float* out = vertices.data() + 8 * i;
                std::memcpy(out, positions.data + i * positions.stride, 3 * sizeof(float));
                if (i < normals.count) {
                    std::memcpy(out + 3, normals.data + i * normals.stride, 3 * sizeof(float));
                }
                if (i < uvs.count) {
                    std::memcpy(out + 6, uvs.data + i * uvs.stride, 2 * sizeof(float));
                }
            }
            indices.clear();
            if (primitive.indices >= 0) {
                const tinygltf::Accessor& accessor =
                    model.accessors[static_cast<size_t>(primitive.indices)];
                const tinygltf::BufferView& view =
                    model.bufferViews[static_cast<size_t>(accessor.bufferView)];
                const unsigned char* data =
                    model.buffers[static_cast<size_t>(view.buffer)].data.data() + view.byteOffset +
                    accessor.byteOffset;
                indices.resize(accessor.count);
                for (size_t i = 0; i < accessor.count; ++i) {
                    switch (accessor.componentType) {
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                            indices[i] = data[i];
                            break;
                        // Copied through memcpy because the byte pointer carries no alignment
                        // guarantee for a 16-bit read.
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                            std::uint16_t v;
                            std::memcpy(&v, data + 2 * i, 2);
                            indices[i] = v;
                            break;
                        }
                        default:
                            std::memcpy(&indices[i], data + 4 * i, 4);
                    }
                }
            } else {
                // Without indices the vertices are drawn in order, so the array is simply 0, 1, 2
                // and so on, one per position.
                indices.resize(positions.count);
                for (size_t i = 0; i < positions.count; ++i) {
                    indices[i] = static_cast<std::uint32_t>(i);
                }
            }
            // Three indices make a triangle and the division drops a remainder: 36 indices give
            // 12, 38 also give 12.
            triangles += static_cast<long>(indices.size() / 3);
        }
    }
    return triangles;
}

// Works from accessor counts alone and never reads buffer data, so it adds almost nothing to the
// measured load.
long countTriangles(const tinygltf::Model& model) {
    long triangles = 0;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
                continue;
            }
            if (primitive.indices >= 0) {
                // A primitive without indices falls back to its position count, three vertices to
                // a triangle; with neither it adds nothing.
                triangles += static_cast<long>(model.accessors[primitive.indices].count / 3);
            } else if (const int position = attribute(primitive, "POSITION"); position >= 0) {
                triangles += static_cast<long>(model.accessors[position].count / 3);
            }
        }
    }
    return triangles;
}

}  // namespace

std::string tinygltfMissing() {
    return {};
}

long tinygltfLoad(const std::string& path, bool readyToDraw) {
    tinygltf::TinyGLTF loader;
    // Has to be set before the load call, since the loader calls it while parsing.
    loader.SetImageLoader(keepImageUndecoded, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    // The length test keeps size() - 4 from wrapping around on a short path.
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    if (!ok) {
        return -1;
    }
    return readyToDraw ? buildArrays(model) : countTriangles(model);
}

}  // namespace peers

#else

namespace peers {

std::string tinygltfMissing() {
    return "libtinygltf-dev was absent when the benchmarks were configured";
}
// Same signature as the real loader, so callers link in either configuration; -1 is also the value
// for a failed read.
long tinygltfLoad(const std::string&, bool) {
    return -1;
}

}  // namespace peers

#endif
