#pragma once
// A small JSON reader for glTF: the whole text into a flat tree of values in one pass, strings
// decoded (escapes, \u with surrogate pairs) and checked as UTF-8, numbers read with from_chars.
// Nesting is bounded (kMaxJsonDepth) and the tree holds at most one value per byte of text.
//
//   JsonDocument doc;
//   std::string error;
//   if (!doc.parse(text, error)) ...;        // "line 3, column 7: ..."
//   const JsonValue* asset = doc.member(doc.root(), "asset");

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class JsonType : std::uint8_t { Null, Bool, Number, String, Array, Object };

constexpr int kMaxJsonDepth = 64;

struct JsonValue {
    JsonType type = JsonType::Null;
    bool boolean = false;
    bool decoded = false;     // string: its text is in the document's decoded store
    double number = 0.0;      // out-of-range numbers are +-infinity or 0
    std::uint32_t first = 0;  // string: offset of its text; array/object: first slot
    std::uint32_t count = 0;  // string: length; array: items; object: members
};

class JsonDocument {
  public:
    // Reads the text; false with "line L, column C: reason" in error.
    bool parse(std::string_view text, std::string& error);

    const JsonValue& root() const { return values.front(); }
    // The member's value, or null when `object` is not an object or lacks the key (the last of
    // repeated keys wins).
    const JsonValue* member(const JsonValue& object, std::string_view key) const;
    // Item i of an array (i < count).
    const JsonValue& item(const JsonValue& array, std::uint32_t i) const {
        return values[slots[array.first + i]];
    }
    // Member i of an object: its key and value.
    std::string_view memberKey(const JsonValue& object, std::uint32_t i) const {
        return text(values[slots[object.first + 2 * i]]);
    }
    const JsonValue& memberValue(const JsonValue& object, std::uint32_t i) const {
        return values[slots[object.first + 2 * i + 1]];
    }
    // A string's text (empty for other values).
    std::string_view text(const JsonValue& value) const;

  private:
    std::uint32_t parseValue(int depth);
    bool parseString(JsonValue& value);
    bool parseNumber(JsonValue& value);
    void skipSpace();
    bool fail(const char* reason);

    std::string_view source;
    size_t at = 0;
    std::string decodedText;
    std::vector<JsonValue> values;
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> pending;  // children of the containers being read
    const char* failure = nullptr;
    size_t failureAt = 0;
};
