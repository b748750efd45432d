// Accessors: their layout checked against views and buffers once, their values decoded on
// request into floats (normalized integers scaled) or whole numbers, sparse substitution last.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "gltf/gltf_reader.h"

namespace {

// Bytes per component. 0 marks an unknown code, which readAccessor refuses before it takes
// byteOffset modulo this size.
std::uint32_t componentSize(std::uint32_t type) {
    switch (type) {
        case 5120:
        case 5121:
            return 1;
        case 5122:
        case 5123:
            return 2;
        case 5125:
        case 5126:
            return 4;
        default:
            return 0;
    }
}

// A vector is a single column, so the matrix loops serve it too: VEC3 gives 3 rows and 1 column.
// An unknown name leaves both outputs untouched.
bool typeShape(std::string_view type, std::uint32_t& rows, std::uint32_t& columns) {
    struct Shape {
        std::string_view name;
        std::uint32_t rows, columns;
    };
    constexpr Shape kShapes[] = {{"SCALAR", 1, 1}, {"VEC2", 2, 1}, {"VEC3", 3, 1}, {"VEC4", 4, 1},
                                 {"MAT2", 2, 2},   {"MAT3", 3, 3}, {"MAT4", 4, 4}};
    for (const Shape& shape : kShapes) {
        if (shape.name == type) {
            rows = shape.rows;
            columns = shape.columns;
            return true;
        }
    }
    return false;
}

// Matrix columns start on 4-byte boundaries.
std::uint64_t columnStride(const GltfAccessor& a) {
    // The rounding matters for small components: a MAT3 of bytes has 3-byte columns, and (3 + 3) &
    // ~3 makes them 4 apart. A lone column is not padded, so a VEC3 of bytes stays at 3.
    const std::uint64_t bytes = std::uint64_t{a.rows} * componentSize(a.componentType);
    return a.columns > 1 ? (bytes + 3) & ~std::uint64_t{3} : bytes;
}

// Padding after the last column counts as well: a MAT3 of bytes takes 4 × 3 = 12 bytes, not 11.
std::uint64_t elementSize(const GltfAccessor& a) {
    return columnStride(a) * a.columns;
}

// One component as a float: normalized integers to [0, 1] or [-1, 1].
float componentFloat(const std::uint8_t* at, std::uint32_t type, bool normalized) {
    switch (type) {
        case 5120: {
            const float v = loadStored<std::int8_t>(at);
            // The lowest value lies one step outside the symmetric range: -128 / 127 is about
            // -1.008 and is clamped to -1.
            return normalized ? std::fmax(v / 127.0f, -1.0f) : v;
        }
        case 5121: {
            const float v = loadStored<std::uint8_t>(at);
            return normalized ? v / 255.0f : v;
        }
        case 5122: {
            const float v = loadStored<std::int16_t>(at);
            return normalized ? std::fmax(v / 32767.0f, -1.0f) : v;
        }
        case 5123: {
            const float v = loadStored<std::uint16_t>(at);
            return normalized ? v / 65535.0f : v;
        }
        case 5125:
            // The flag is ignored here because readAccessor refuses normalized 32-bit components.
            // Large values round to a float's 24 bits: 16777217 becomes 16777216.
            return static_cast<float>(loadStored<std::uint32_t>(at));
        default:
            return loadStored<float>(at);
    }
}

// Signed and float codes give 0, not a converted value, so callers must refuse them first, as
// readUnsigned and the sparse index check do.
std::uint32_t componentUnsigned(const std::uint8_t* at, std::uint32_t type) {
    switch (type) {
        case 5121:
            return loadStored<std::uint8_t>(at);
        case 5123:
            return loadStored<std::uint16_t>(at);
        case 5125:
            return loadStored<std::uint32_t>(at);
        default:
            return 0;
    }
}

struct FloatConvert {
    std::uint32_t type;
    bool normalized;
    float operator()(const std::uint8_t* at) const { return componentFloat(at, type, normalized); }
};

// Carries no normalized flag: readUnsigned delivers the stored whole numbers even from a
// normalized accessor.
struct UnsignedConvert {
    std::uint32_t type;
    std::uint32_t operator()(const std::uint8_t* at) const { return componentUnsigned(at, type); }
};

// Elements from `base`, `stride` bytes apart, into out: element e at out + e × outStride.
template <typename Out, typename Convert>
void gather(const std::uint8_t* base, std::uint64_t stride, std::uint32_t count,
            const GltfAccessor& a, Convert convert, Out* out, std::uint64_t outStride) {
    // An empty output vector may have a null data(), which memcpy must not be given even for zero
    // bytes.
    if (count == 0) {
        return;
    }
    const std::uint32_t size = componentSize(a.componentType);
    const std::uint64_t column = columnStride(a);
    const std::uint32_t components = a.components();
    if constexpr (std::is_same_v<Out, std::uint32_t>) {
        // Scalar indices, the bulk of most files, a loop per component type.
        if (components == 1) {
            switch (a.componentType) {
                case 5125:
                    // Only indices packed on both sides can go as one block; with another stride
                    // the general loop at the end takes over.
                    if (stride == 4 && outStride == 1) {
                        std::memcpy(out, base, std::size_t{count} * 4);
                        return;
                    }
                    break;
                case 5123:
                    for (std::uint32_t e = 0; e < count; ++e) {
                        out[outStride * e] = loadStored<std::uint16_t>(base + stride * e);
                    }
                    return;
                case 5121:
                    for (std::uint32_t e = 0; e < count; ++e) {
                        out[outStride * e] = base[stride * e];
                    }
                    return;
                default:
                    break;
            }
        }
    }
    if constexpr (std::is_same_v<Out, float>) {
        // Floats, the usual case, are copied as they are: a row of them per element.
        if (a.componentType == 5126) {
            // Float columns never need padding, as rows × 4 is already a multiple of 4, so a whole
            // element, matrix or not, is one run of bytes.
            const std::uint64_t bytes = std::uint64_t{components} * 4;
            // `stride` counts bytes but `outStride` counts output values: a packed VEC3 has 12 and
            // 3. A VEC3 interleaved at 32 bytes is copied element by element instead.
            if (stride == bytes && outStride == components) {
                std::memcpy(out, base, bytes * count);
                return;
            }
            for (std::uint32_t e = 0; e < count; ++e) {
                std::memcpy(out + outStride * e, base + stride * e, bytes);
            }
            return;
        }
    }
    // Reads columns at their padded distance but writes components without gaps. A MAT3 of bytes
    // is read at offsets 0, 1, 2, 4, 5, 6, 8, 9, 10 into nine consecutive values.
    for (std::uint32_t e = 0; e < count; ++e) {
        const std::uint8_t* element = base + stride * e;
        Out* to = out + outStride * e;
        for (std::uint32_t c = 0; c < a.columns; ++c) {
            const std::uint8_t* at = element + column * c;
            for (std::uint32_t r = 0; r < a.rows; ++r) {
                *to++ = convert(at + size * r);
            }
        }
    }
}

// Fills `a` from its JSON object. Component type and shape are settled first, since alignment,
// element size and extent are computed from them. Decoding later relies on these checks and does
// not repeat them; the sparse part is only remembered here and is checked when decoded.
bool readAccessor(GltfReader& reader, const JsonValue& object, GltfAccessor& a) {
    std::uint64_t count = 0, componentType = 0;
    std::string_view type;
    if (!reader.doc.member(object, "componentType")) {
        return reader.fail("componentType is missing");
    }
    if (!reader.doc.member(object, "count")) {
        return reader.fail("count is missing");
    }
    if (!reader.doc.member(object, "type")) {
        return reader.fail("type is missing");
    }
    if (!reader.indexField(object, "bufferView", reader.views.size(), "buffer view", a.view) ||
        !reader.unsignedField(object, "byteOffset", a.offset) ||
        !reader.unsignedField(object, "componentType", componentType) ||
        !reader.unsignedField(object, "count", count) || !reader.textField(object, "type", type) ||
        !reader.boolField(object, "normalized", a.normalized)) {
        return false;
    }
    a.componentType = static_cast<std::uint32_t>(componentType);
    // The second test catches values whose low 32 bits look valid: 4294967296 + 5121 narrows to
    // 5121 and would pass the size test alone.
    if (componentSize(a.componentType) == 0 || componentType != a.componentType) {
        return reader.fail("componentType " + std::to_string(componentType) +
                           " is not a glTF 2.0 component type");
    }
    if (!typeShape(type, a.rows, a.columns)) {
        return reader.fail("type " + std::string(type) + " is not an accessor type");
    }
    // A count of 0 is outside glTF's schema but harmless: it reads nothing.
    if (count > 0xFFFFFFFFu) {
        return reader.fail("count " + std::to_string(count) + " is out of range");
    }
    a.count = static_cast<std::uint32_t>(count);
    if (a.normalized && (a.componentType == 5125 || a.componentType == 5126)) {
        return reader.fail("a normalized accessor must hold 8- or 16-bit integers");
    }
    if (a.offset % componentSize(a.componentType) != 0) {
        return reader.fail("byteOffset is not a multiple of its component size");
    }
    if (a.view >= 0) {
        const GltfBufferView& view = reader.views[static_cast<size_t>(a.view)];
        const std::uint64_t element = elementSize(a);
        // A view stride of 0 means that the elements follow one another without gaps.
        const std::uint64_t stride = view.stride ? view.stride : element;
        if (view.stride && view.stride < element) {
            return reader.fail("byteStride of buffer view " + std::to_string(a.view) +
                               " is smaller than an element");
        }
        // count < 2^32 and stride < 2^8 or the element size < 2^7: no overflow in 64 bits.
        const std::uint64_t end = a.count ? a.offset + stride * (a.count - 1) + element : 0;
        // The last element needs its own bytes, not a full stride: three float VEC3s at stride 32
        // from offset 0 end at 32 × 2 + 12 = 76. Testing the offset by itself covers a count of 0,
        // where `end` is 0, and an offset so large that the sum wraps around.
        if (a.offset > view.length || end > view.length) {
            return reader.fail("it reads past the end of buffer view " + std::to_string(a.view));
        }
    } else if (reader.doc.member(object, "byteOffset")) {
        return reader.fail("byteOffset without a bufferView");
    }
    // objectField hands back a pointer, so a failure shows only in `error`; hence the return value
    // below.
    a.sparse = reader.objectField(object, "sparse");
    return reader.error.empty();
}

}  // namespace

// The buffer views must have been read before, because each accessor is checked against them. A
// file without the list is valid and leaves `accessors` empty; the first bad accessor ends the
// reading.
bool readAccessors(GltfReader& reader) {
    const JsonValue* list = reader.topList("accessors");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    reader.accessors.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("accessor", i);
        const JsonValue& object = reader.doc.item(*list, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readAccessor(reader, object, reader.accessors[i])) {
            return false;
        }
    }
    return true;
}

// Writes the base elements, or zeros, and then lays the sparse replacements over them. The caller
// has validated `index`, paid the budget for the base values and made room for them. After a
// failure `out` may be partly written.
template <typename Out, typename Convert>
bool GltfReader::readAccessor(std::int32_t index, Out* out, std::uint64_t outStride,
                              Convert convert) {
    // Failures here name the accessor; the caller's context is back afterwards.
    struct Restore {
        GltfReader& reader;
        const char* kind;
        size_t index;
        // Runs at every return, but only after the returned fail() call has been evaluated, so the
        // message still names the accessor.
        ~Restore() { reader.setContext(kind, index); }
    } restore{*this, contextKind, contextIndex};
    // Must follow the capture above, or the destructor would restore this accessor's context
    // instead of the caller's.
    setContext("accessor", static_cast<size_t>(index));
    const GltfAccessor& a = accessors[static_cast<size_t>(index)];
    if (a.view >= 0) {
        std::uint64_t stride = 0;
        const std::uint8_t* base = viewElements(a, stride);
        gather(base, stride, a.count, a, convert, out, outStride);
    } else {
        // Without a view the base is all zeros, and elements that no sparse index names stay so.
        for (std::uint64_t e = 0; e < a.count; ++e) {
            std::fill_n(out + outStride * e, a.components(), Out{});
        }
    }
    if (!a.sparse) {
        return true;
    }
    // Sparse: count indices into the accessor and as many elements that replace those there.
    const JsonValue& sparse = *a.sparse;
    std::uint64_t count = 0;
    if (!doc.member(sparse, "count")) {
        return fail("sparse.count is missing");
    }
    if (!unsignedField(sparse, "count", count)) {
        return false;
    }
    // Indices must increase strictly below a.count, so there cannot be more of them than elements.
    // The bound also makes the narrowing to 32 bits lossless.
    if (count == 0 || count > a.count) {
        return fail("sparse.count " + std::to_string(count) + " is out of range");
    }
    const JsonValue* indices = objectField(sparse, "indices");
    const JsonValue* valuesObject = objectField(sparse, "values");
    // Tested before the null pointers, so that a message from objectField is not replaced by the
    // general one below.
    if (!error.empty()) {
        return false;
    }
    if (!indices || !valuesObject) {
        return fail("sparse needs indices and values");
    }
    GltfAccessor indexLayout, valueLayout = a;
    indexLayout.count = valueLayout.count = static_cast<std::uint32_t>(count);
    std::uint64_t indexType = 0;
    if (!requiredIndex(*indices, "bufferView", views.size(), "buffer view", indexLayout.view) ||
        !unsignedField(*indices, "byteOffset", indexLayout.offset) ||
        !unsignedField(*indices, "componentType", indexType) ||
        !requiredIndex(*valuesObject, "bufferView", views.size(), "buffer view",
                       valueLayout.view) ||
        !unsignedField(*valuesObject, "byteOffset", valueLayout.offset)) {
        return false;
    }
    // Compared before narrowing to 32 bits. Signed codes must not pass, as componentUnsigned would
    // read each index as 0.
    if (indexType != 5121 && indexType != 5123 && indexType != 5125) {
        return fail("sparse.indices.componentType " + std::to_string(indexType) +
                    " is not an unsigned integer type");
    }
    indexLayout.componentType = static_cast<std::uint32_t>(indexType);
    // Sparse data is tightly packed, whatever the view's stride.
    for (const GltfAccessor* layout : {&indexLayout, &valueLayout}) {
        const GltfBufferView& view = views[static_cast<size_t>(layout->view)];
        const std::uint64_t end = layout->offset + elementSize(*layout) * layout->count;
        if (layout->offset > view.length || end > view.length) {
            return fail("sparse data reads past the end of buffer view " +
                        std::to_string(layout->view));
        }
    }
    // Replacements are paid for on top of the base values, an index plus its components each: ten
    // VEC3s cost 10 × (1 + 3) = 40.
    if (!spend(count * (1 + a.components()))) {
        return false;
    }
    const GltfBufferView& indexView = views[static_cast<size_t>(indexLayout.view)];
    const GltfBufferView& valueView = views[static_cast<size_t>(valueLayout.view)];
    const auto* indexBase =
        reinterpret_cast<const std::uint8_t*>(buffers[indexView.buffer].data()) + indexView.offset +
        indexLayout.offset;
    const auto* valueBase =
        reinterpret_cast<const std::uint8_t*>(buffers[valueView.buffer].data()) + valueView.offset +
        valueLayout.offset;
    const std::uint32_t indexSize = componentSize(indexLayout.componentType);
    const std::uint64_t element = elementSize(a);
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t target =
            componentUnsigned(indexBase + std::uint64_t{indexSize} * i, indexLayout.componentType);
        // Has to precede the write below, which would otherwise land outside `out`.
        if (target >= a.count) {
            return fail("sparse index " + std::to_string(target) + " is past its count " +
                        std::to_string(a.count));
        }
        // Equal neighbours fail too: 4, 7, 7 stops at the third. The first index has no
        // predecessor, so `i > 0` lets the list begin with 0.
        if (i > 0 && target <= previous) {
            return fail("sparse indices are not increasing");
        }
        previous = target;
        // One element per call, already placed at its target. It uses the same `convert` as the
        // base data, so normalized replacements are scaled alike.
        gather(valueBase + element * i, element, 1, a, convert, out + outStride * target,
               outStride);
    }
    return true;
}

// Requires an accessor with a view, whose layout readAccessor has accepted; `stride` is set in
// bytes.
const std::uint8_t* GltfReader::viewElements(const GltfAccessor& a, std::uint64_t& stride) const {
    const GltfBufferView& view = views[static_cast<size_t>(a.view)];
    stride = view.stride ? view.stride : elementSize(a);
    return reinterpret_cast<const std::uint8_t*>(buffers[view.buffer].data()) + view.offset +
           a.offset;
}

// Gives the stored bytes for use without decoding. Null when they are not the accessor's full
// content, that is without a view or with sparse replacements; `stride` is then left unset.
const std::uint8_t* GltfReader::storedElements(std::int32_t index, std::uint64_t& stride) const {
    const GltfAccessor& a = accessor(index);
    return a.view < 0 || a.sparse ? nullptr : viewElements(a, stride);
}

// The context moves to the accessor only when the budget is too small, so that the refusal names
// it; otherwise the caller's context stays.
bool GltfReader::spendOn(std::int32_t index, std::uint64_t values) {
    if (values > budget) {
        setContext("accessor", static_cast<size_t>(index));
    }
    return spend(values);
}

bool GltfReader::readFloats(std::int32_t index, std::vector<float>& out) {
    const GltfAccessor& a = accessors[static_cast<size_t>(index)];
    const std::uint64_t values = std::uint64_t{a.count} * a.components();
    // Paid before the resize: without a view no buffer limits `count`, and a few bytes of JSON
    // could ask for billions of values.
    if (!spendOn(index, values)) {
        return false;
    }
    out.resize(static_cast<size_t>(values));
    return readAccessor(index, out.data(), a.components(),
                        FloatConvert{a.componentType, a.normalized});
}

// `stride` counts floats, and the values between elements stay untouched, so several accessors can
// share one array: at stride 8, element 2 of a VEC3 fills out[16] to out[18]. The caller provides
// the room.
bool GltfReader::readFloatsInto(std::int32_t index, float* out, std::uint64_t stride) {
    const GltfAccessor& a = accessors[static_cast<size_t>(index)];
    return spendOn(index, std::uint64_t{a.count} * a.components()) &&
           readAccessor(index, out, stride, FloatConvert{a.componentType, a.normalized});
}

bool GltfReader::readUnsigned(std::int32_t index, std::vector<std::uint32_t>& out) {
    const GltfAccessor& a = accessors[static_cast<size_t>(index)];
    // Checked before any budget is spent. The context is set by hand because readAccessor, which
    // would set it, has not run yet.
    if (a.componentType != 5121 && a.componentType != 5123 && a.componentType != 5125) {
        setContext("accessor", static_cast<size_t>(index));
        return fail("it must hold unsigned integers");
    }
    const std::uint64_t values = std::uint64_t{a.count} * a.components();
    if (!spendOn(index, values)) {
        return false;
    }
    out.resize(static_cast<size_t>(values));
    return readAccessor(index, out.data(), a.components(), UnsignedConvert{a.componentType});
}
