/*
 * Turns lists of numbers into little-endian bytes, places them in the document's buffers and
 * records the views and accessors that describe them. The add functions for accessors share one
 * path: values become bytes, addView appends these and returns a view index, and an accessor with
 * that index goes to the end of the list. The returned indices are positions in those lists, so
 * they hold as long as nothing is removed or reordered. Element counts come from whole-number
 * division of the list sizes, and sizes that do not fit together are not reported.
 */
#include "gltf_document.h"

#include <algorithm>
#include <cstring>

namespace makegltf {

// The switch has no default, so a compiler that checks switches can point out an enumerator added
// without a size. The 0 after it is for a value outside the enum.
int componentSize(ComponentType type) {
    switch (type) {
        case ComponentType::Byte:
        case ComponentType::UnsignedByte:
            return 1;
        case ComponentType::Short:
        case ComponentType::UnsignedShort:
            return 2;
        case ComponentType::UnsignedInt:
        case ComponentType::Float:
            return 4;
    }
    return 0;
}

// A matrix counts each of its cells, so Mat2 has 4 components like Vec4, and Mat3 has 3 * 3 = 9.
int componentCount(AccessorType type) {
    switch (type) {
        case AccessorType::Scalar:
            return 1;
        case AccessorType::Vec2:
            return 2;
        case AccessorType::Vec3:
            return 3;
        case AccessorType::Vec4:
        case AccessorType::Mat2:
            return 4;
        case AccessorType::Mat3:
            return 9;
        case AccessorType::Mat4:
            return 16;
    }
    return 0;
}

// The names are string literals, so the pointer stays valid and the caller frees nothing.
const char* accessorTypeName(AccessorType type) {
    switch (type) {
        case AccessorType::Scalar:
            return "SCALAR";
        case AccessorType::Vec2:
            return "VEC2";
        case AccessorType::Vec3:
            return "VEC3";
        case AccessorType::Vec4:
            return "VEC4";
        case AccessorType::Mat2:
            return "MAT2";
        case AccessorType::Mat3:
            return "MAT3";
        case AccessorType::Mat4:
            return "MAT4";
    }
    return "";
}

std::string floatBytes(const std::vector<float>& values) {
    std::string bytes(values.size() * 4, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t bits;
        // memcpy reads the float's bits without breaking the aliasing rules. The shifts then put
        // the lowest byte first on a machine of either byte order: 1.0f has the bits 0x3F800000
        // and becomes 00 00 80 3F.
        std::memcpy(&bits, &values[i], 4);
        for (int b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        }
    }
    return bytes;
}

std::string integerBytes(ComponentType componentType, const std::vector<std::uint32_t>& values) {
    const int size = componentSize(componentType);
    std::string bytes(values.size() * size, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (int b = 0; b < size; ++b) {
            // Keeps the low `size` bytes of the value and drops the rest: 0x0102 as UnsignedShort
            // gives 02 01, while 300 as UnsignedByte gives 44.
            bytes[i * size + b] = static_cast<char>((values[i] >> (8 * b)) & 0xFF);
        }
    }
    return bytes;
}

int Document::addView(std::string_view bytes, int target, int byteStride, int buffer) {
    // Also makes the buffers before the requested one: asking for buffer 2 in an empty document
    // leaves 0 and 1 there, empty.
    if (buffers.size() <= static_cast<std::size_t>(buffer)) {
        buffers.resize(buffer + 1);
    }
    std::string& data = buffers[buffer].bytes;
    // Every component type is aligned within a view at 4; so are the views.
    data.resize((data.size() + 3) / 4 * 4, '\0');
    // The offset has to be read after the padding and before the append. With 6 bytes in the
    // buffer, the padding brings it to 8 and the view starts at 8. The length leaves the padding
    // out.
    bufferViews.push_back({.buffer = buffer,
                           .byteOffset = data.size(),
                           .byteLength = bytes.size(),
                           .byteStride = byteStride,
                           .target = target});
    data.append(bytes);
    return static_cast<int>(bufferViews.size() - 1);
}

namespace {

// Least and greatest of each component over the elements.
void setMinMax(Accessor& accessor, const std::vector<float>& values) {
    const std::size_t components = componentCount(accessor.type);
    // The zeros remain when there are no values, so both lists still have one entry per component.
    accessor.min.assign(components, 0.0);
    accessor.max.assign(components, 0.0);
    for (std::size_t c = 0; c < components; ++c) {
        for (std::size_t i = c; i < values.size(); i += components) {
            // The first element seeds both bounds; otherwise the zeros above would count as data,
            // and the values 2 and 5 would get a minimum of 0.
            const bool first = i == c;
            // std::min needs one type for both arguments, so double is named: the bound is a
            // double and the value a float.
            accessor.min[c] = first ? values[i] : std::min<double>(accessor.min[c], values[i]);
            accessor.max[c] = first ? values[i] : std::max<double>(accessor.max[c], values[i]);
        }
    }
}

}  // namespace

int Document::addFloats(AccessorType type, const std::vector<float>& values, int target,
                        MinMax minMax) {
    // The view gets no stride, which means tightly packed. The count takes whole elements: 7
    // floats as Vec3 give a count of 2, though the view holds all 28 bytes.
    Accessor accessor{.bufferView = addView(floatBytes(values), target),
                      .componentType = ComponentType::Float,
                      .count = static_cast<int>(values.size() / componentCount(type)),
                      .type = type};
    if (minMax == MinMax::Yes) {
        setMinMax(accessor, values);
    }
    accessors.push_back(accessor);
    return static_cast<int>(accessors.size() - 1);
}

int Document::addIntegers(AccessorType type, ComponentType componentType,
                          const std::vector<std::uint32_t>& values, bool normalized, int target) {
    // A vertex attribute's elements start at multiples of 4 bytes: pad each one.
    const int size = componentSize(componentType);
    const int components = componentCount(type);
    const int elementSize = size * components;
    // Rounds up to a multiple of 4 for vertex attributes: three unsigned bytes take 4 bytes per
    // element, four unsigned shorts stay at 8. Other targets stay tightly packed.
    const int stride = target == kArrayBuffer ? (elementSize + 3) / 4 * 4 : elementSize;
    std::string bytes;
    // Stops before an incomplete last element, which agrees with the rounded-down count below.
    for (std::size_t i = 0; i + components <= values.size(); i += components) {
        bytes += integerBytes(componentType, {values.begin() + i, values.begin() + i + components});
        bytes.resize(bytes.size() + (stride - elementSize), '\0');
    }
    // The stride is passed on just when padding was added, since 0 already means tightly packed.
    accessors.push_back({.bufferView = addView(bytes, target, stride != elementSize ? stride : 0),
                         .componentType = componentType,
                         .normalized = normalized,
                         .count = static_cast<int>(values.size() / components),
                         .type = type});
    return static_cast<int>(accessors.size() - 1);
}

// Indices stay packed whatever their size, so this does not go through addIntegers, whose default
// target would pad each one-byte index to 4 bytes.
int Document::addIndices(ComponentType componentType, const std::vector<std::uint32_t>& indices) {
    accessors.push_back(
        {.bufferView = addView(integerBytes(componentType, indices), kElementArrayBuffer),
         .componentType = componentType,
         .count = static_cast<int>(indices.size()),
         .type = AccessorType::Scalar});
    return static_cast<int>(accessors.size() - 1);
}

std::vector<int> Document::addInterleaved(
    const std::vector<std::pair<AccessorType, std::vector<float>>>& attributes) {
    // The element count below is read from attributes[0], which needs at least one entry.
    if (attributes.empty()) {
        return {};
    }
    // Adds up the floats of one vertex: Vec3, Vec3 and Vec2 give 8 floats, a stride of 32 bytes.
    std::size_t strideFloats = 0;
    for (const auto& [type, values] : attributes) {
        strideFloats += componentCount(type);
    }
    // The first attribute sets the vertex count. A shorter attribute leaves zeros in its remaining
    // places, and a longer one is cut off.
    const std::size_t count = attributes[0].second.size() / componentCount(attributes[0].first);
    std::vector<float> interleaved(count * strideFloats, 0.0f);
    std::size_t offset = 0;
    for (const auto& [type, values] : attributes) {
        const std::size_t components = componentCount(type);
        for (std::size_t i = 0; i < count && (i + 1) * components <= values.size(); ++i) {
            // The target is the vertex's start plus the attribute's place in it: with a stride of
            // 8 floats and an offset of 3, vertex 1 is written from float 1 * 8 + 3 = 11.
            std::copy_n(values.begin() + i * components, components,
                        interleaved.begin() + i * strideFloats + offset);
        }
        offset += components;
    }
    const int view =
        addView(floatBytes(interleaved), kArrayBuffer, static_cast<int>(strideFloats * 4));
    std::vector<int> made;
    // Starts again from 0 and walks the attributes in the same order as the copy above, so each
    // accessor finds its own data. Vec3, Vec3 and Vec2 get the byte offsets 0, 12 and 24 in the
    // shared view.
    offset = 0;
    for (const auto& [type, values] : attributes) {
        Accessor accessor{.bufferView = view,
                          .byteOffset = offset * 4,
                          .componentType = ComponentType::Float,
                          .count = static_cast<int>(count),
                          .type = type};
        if (made.empty()) {
            setMinMax(accessor, values);
        }
        accessors.push_back(accessor);
        made.push_back(static_cast<int>(accessors.size() - 1));
        offset += componentCount(type);
    }
    return made;
}

int Document::addSparseFloats(AccessorType type, int count,
                              const std::vector<std::uint32_t>& indices,
                              const std::vector<float>& values) {
    // Neither view is given a target or stride, because glTF does not allow them on the views of a
    // sparse accessor. It also wants the indices in strictly rising order, which is up to the
    // caller.
    const int indicesView = addView(integerBytes(ComponentType::UnsignedShort, indices));
    const int valuesView = addView(floatBytes(values));
    const std::size_t components = componentCount(type);
    // The full array serves just to find min and max and is not stored. The zeros count too: a
    // lone Scalar value of 3 among 4 elements gives min 0 and max 3.
    std::vector<float> whole(count * components, 0.0f);
    // Ends at the first index that is not below count or has no full value left.
    for (std::size_t i = 0; i < indices.size() && indices[i] < static_cast<std::size_t>(count) &&
                            (i + 1) * components <= values.size();
         ++i) {
        std::copy_n(values.begin() + i * components, components,
                    whole.begin() + indices[i] * components);
    }
    accessors.push_back({.componentType = ComponentType::Float,
                         .count = count,
                         .type = type,
                         .sparse = Sparse{.count = static_cast<int>(indices.size()),
                                          .indicesView = indicesView,
                                          .indicesType = ComponentType::UnsignedShort,
                                          .valuesView = valuesView}});
    setMinMax(accessors.back(), whole);
    return static_cast<int>(accessors.size() - 1);
}

}  // namespace makegltf
