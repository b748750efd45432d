// The reader's field helpers: each member read with its type checked, failures named.

#include <cmath>

#include "gltf/gltf_reader.h"

// A later failure leaves the error as it is, so callers can fail again on the way out without
// hiding the cause. The constant false lets a reader end with a single return statement.
bool GltfReader::fail(const std::string& reason) {
    if (error.empty()) {
        error = contextKind
                    ? std::string(contextKind) + " " + std::to_string(contextIndex) + ": " + reason
                    : reason;
    }
    return false;
}

// Null means absent or of the wrong type, and only the latter sets the error. A caller has to look
// at the error before taking null for absent, as checkAsset does.
const JsonValue* GltfReader::arrayField(const JsonValue& object, const char* key) {
    const JsonValue* value = doc.member(object, key);
    if (value && value->type != JsonType::Array) {
        fail(std::string(key) + " is not an array");
        return nullptr;
    }
    return value;
}

// Null is as ambiguous here as in arrayField.
const JsonValue* GltfReader::objectField(const JsonValue& object, const char* key) {
    const JsonValue* value = doc.member(object, key);
    if (value && value->type != JsonType::Object) {
        fail(std::string(key) + " is not an object");
        return nullptr;
    }
    return value;
}

bool GltfReader::numberField(const JsonValue& object, const char* key, float& out) {
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    if (value->type != JsonType::Number) {
        return fail(std::string(key) + " is not a number");
    }
    const float number = static_cast<float>(value->number);
    // Tested after narrowing, so that 1e39, which fits a double but not a float, is refused as
    // well.
    if (!std::isfinite(number)) {
        return fail(std::string(key) + " is not finite");
    }
    out = number;
    return true;
}

bool GltfReader::boolField(const JsonValue& object, const char* key, bool& out) {
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    if (value->type != JsonType::Bool) {
        return fail(std::string(key) + " is not true or false");
    }
    out = value->boolean;
    return true;
}

// The view does not own its characters; stringField is the variant that copies them.
bool GltfReader::textField(const JsonValue& object, const char* key, std::string_view& out) {
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    if (value->type != JsonType::String) {
        return fail(std::string(key) + " is not a string");
    }
    out = doc.text(*value);
    return true;
}

bool GltfReader::stringField(const JsonValue& object, const char* key, std::string& out) {
    std::string_view text;
    // Presence is asked separately because an absent member and an empty string both leave the
    // view empty, and only the empty string may overwrite the caller's default.
    const bool present = doc.member(object, key) != nullptr;
    if (!textField(object, key, text)) {
        return false;
    }
    if (present) {
        out.assign(text);
    }
    return true;
}

bool GltfReader::unsignedField(const JsonValue& object, const char* key, std::uint64_t& out) {
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    const double number = value->number;
    // The negated comparison also turns away NaN. The upper bound lies below 2^53, where a double
    // still holds every whole number exactly, so the cast loses nothing: 3 passes, 3.5 and -1
    // fail.
    if (value->type != JsonType::Number || !(number >= 0.0) || number > 9.0e15 ||
        number != std::floor(number)) {
        return fail(std::string(key) + " is not a whole number of at least 0");
    }
    out = static_cast<std::uint64_t>(number);
    return true;
}

bool GltfReader::indexField(const JsonValue& object, const char* key, size_t limit,
                            const char* what, std::int32_t& out) {
    // Looked up here first so that an absent member keeps the caller's default, often -1, instead
    // of becoming index 0.
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    std::uint64_t index = 0;
    if (!unsignedField(object, key, index)) {
        return false;
    }
    // With an empty list the limit is 0, so any index fails. The limit itself has to fit in int32
    // for the cast below to keep the value.
    if (index >= limit) {
        return fail(std::string(key) + " names " + what + " " + std::to_string(index) +
                    ", which does not exist");
    }
    out = static_cast<std::int32_t>(index);
    return true;
}

// Differs from indexField only in that absence is a failure; the range check is left to it.
bool GltfReader::requiredIndex(const JsonValue& object, const char* key, size_t limit,
                               const char* what, std::int32_t& out) {
    if (!doc.member(object, key)) {
        return fail(std::string(key) + " is missing");
    }
    return indexField(object, key, limit, what, out);
}

// The array must have exactly count items, and out needs room for as many floats. Values are
// written as they are checked, so a failure midway leaves the earlier ones changed.
bool GltfReader::floatsField(const JsonValue& object, const char* key, float* out, size_t count) {
    const JsonValue* value = doc.member(object, key);
    if (!value) {
        return true;
    }
    if (value->type != JsonType::Array || value->count != count) {
        return fail(std::string(key) + " is not an array of " + std::to_string(count) + " numbers");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const JsonValue& item = doc.item(*value, i);
        if (item.type != JsonType::Number) {
            return fail(std::string(key) + " is not an array of " + std::to_string(count) +
                        " numbers");
        }
        const float number = static_cast<float>(item.number);
        if (!std::isfinite(number)) {
            return fail(std::string(key) + " holds a value that is not finite");
        }
        out[i] = number;
    }
    return true;
}

// Clears the context first, or a list of the wrong type would be reported under the last element
// of the step before.
const JsonValue* GltfReader::topList(const char* key) {
    setContext(nullptr, 0);
    return arrayField(doc.root(), key);
}

bool GltfReader::spend(std::uint64_t elements) {
    // Comparing before subtracting keeps the unsigned budget from wrapping round to a huge
    // allowance. A refused request takes nothing off.
    if (elements > budget) {
        return fail("the file asks for far more data than it holds");
    }
    budget -= elements;
    return true;
}

// Needs 16 readable floats.
gfx::Matrix matrixToEngine(const float* columnMajor) {
    // glTF's column-major array read row by row is the row-vector form the engine uses; S M S
    // negates what lies in row or column 2, but not both.
    gfx::Matrix matrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const float value = columnMajor[row * 4 + column];
            // The sign flips when exactly one of the two indices is 2. The z translation, element
            // 14, lands in row 3, column 2 and is negated, while element 10 at row 2, column 2
            // would be negated twice and so keeps its sign.
            matrix.m[row][column] = (row == 2) != (column == 2) ? -value : value;
        }
    }
    return matrix;
}
