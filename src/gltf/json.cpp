// The JSON reader: recursive descent bounded by kMaxJsonDepth, children of each container
// gathered on one pending stack and moved into the slot list when the container closes.

#include "gltf/json.h"

#include "gltf/decimal.h"

#include <cmath>
#include <limits>

namespace {

// Turns JSON text into a flat tree: every value sits in one list, and a container's children are a
// run of indexes in a second list. parse resets the state and calls parseValue, which recurses
// into containers and hands strings and numbers to their own readers; all of them move one shared
// read position. The first failure is kept with its position and each caller returns at once, so
// parse can report a line and column. Later lookups read plain strings straight from the caller's
// text, which must therefore stay alive as long as the document is used.
constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 to 15, or -1 for any other character, so readHex can tell a bad digit from a zero.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Puts six bits into each continuation byte and the rest into the lead byte: 0x20AC takes the
// three-byte branch and gives E2 82 AC. Surrogates are not refused here, so parseString has to
// join or reject them first.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The length of the well-formed UTF-8 sequence at s (overlong forms and surrogates refused), or 0.
size_t utf8Length(std::string_view s) {
    // The cast matters where char is signed, as bytes from 0x80 up would compare as negative. The
    // view must not be empty: b(0) is read before any length check.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t length;
    std::uint32_t code;
    if (c < 0x80) {
        return 1;
    }
    // C0 and C1 could only begin overlong two-byte forms, and leads above F4 would pass 0x10FFFF,
    // so these bytes fall through to the refusal.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (b(i) & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 decodes to 0, below 0x800 and so overlong,
    // while ED A0 80 decodes to the surrogate 0xD800.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
        return 0;
    }
    return length;
}

}  // namespace

// Only the first reason and position are kept, so a later call cannot hide the real cause. The
// false result lets the bool readers return the call directly; parseValue returns kNoValue
// instead.
bool JsonDocument::fail(const char* reason) {
    if (!failure) {
        failure = reason;
        failureAt = at;
    }
    return false;
}

void JsonDocument::skipSpace() {
    // Every byte above the space is not white space: one comparison for most.
    while (at < source.size()) {
        const char c = source[at];
        // Other control bytes also end the run, so whoever reads next meets them and refuses them.
        if (static_cast<unsigned char>(c) > ' ' ||
            (c != ' ' && c != '\t' && c != '\n' && c != '\r')) {
            break;
        }
        ++at;
    }
}

bool JsonDocument::parse(std::string_view text, std::string& error) {
    source = text;
    at = 0;
    // A document can be parsed again, so the results of the last run go first. The pending stack
    // may still hold children from a run that failed inside a container.
    failure = nullptr;
    values.clear();
    slots.clear();
    pending.clear();
    decodedText.clear();
    // Offsets, lengths and indexes are stored in 32 bits; this limit keeps them in range and clear
    // of kNoValue.
    if (text.size() >= 0xFFFFFFF0u) {
        error = "the JSON text is too large";
        return false;
    }
    // glTF's JSON must not start with a byte order mark: saying so beats "unexpected character".
    if (source.substr(0, 3) == "\xEF\xBB\xBF") {
        error = "the JSON text starts with a byte order mark";
        return false;
    }
    // Room for the values of a typical glTF text (numbers a few bytes each), grown when more.
    values.reserve(text.size() / 4 + 16);
    slots.reserve(text.size() / 4 + 16);
    values.emplace_back();  // the root's place
    skipSpace();
    const std::uint32_t root = parseValue(0);
    if (root != kNoValue) {
        skipSpace();
        if (at != source.size()) {
            fail("text after the end of the JSON value");
        }
    }
    if (failure) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < failureAt && i < source.size(); ++i) {
            if (source[i] == '\n') {
                ++line;
                // Bytes of the form 10xxxxxx continue a character and are not counted, so the
                // column counts characters rather than bytes.
                column = 1;
            } else if ((static_cast<unsigned char>(source[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        error = "JSON line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                failure;
        // Leaves a lone Null as the root, so a half-built tree cannot be reached through root().
        values.assign(1, JsonValue{});
        return false;
    }
    // A container is pushed after its children, so the root comes last. Copying it to place 0 is
    // what lets root() return the front; the copy refers to the same slots.
    values[0] = values[root];
    return true;
}

// Expects the read position on the value's first character, with white space already skipped, and
// leaves it just past the value. Returns the value's index, or kNoValue after fail.
std::uint32_t JsonDocument::parseValue(int depth) {
    if (at >= source.size()) {
        fail("the text ends where a value was expected");
        return kNoValue;
    }
    JsonValue value;
    const char c = source[at];
    if (c == '{' || c == '[') {
        // The outermost container has depth 0, so 64 nested containers pass and the 65th fails.
        // This bounds the recursion on hostile or broken text.
        if (depth >= kMaxJsonDepth) {
            fail("nested more than 64 deep");
            return kNoValue;
        }
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        value.type = object ? JsonType::Object : JsonType::Array;
        // Children above this mark belong to this container. For [1,[2,3]] the inner array starts
        // at 1, moves indexes 2 and 3 into slots 0 and 1 and cuts the stack back to 1; the outer
        // one then moves 1 and 4 into slots 2 and 3.
        const size_t start = pending.size();
        ++at;
        skipSpace();
        if (at < source.size() && source[at] == close) {
            ++at;
        } else {
            for (;;) {
                skipSpace();
                if (object) {
                    if (at >= source.size() || source[at] != '"') {
                        fail("a member name in quotes was expected");
                        return kNoValue;
                    }
                    JsonValue key;
                    if (!parseString(key)) {
                        return kNoValue;
                    }
                    // The key goes on the stack before its value, so an object's slots alternate
                    // key and value, as memberKey and memberValue expect.
                    pending.push_back(static_cast<std::uint32_t>(values.size()));
                    values.push_back(key);
                    skipSpace();
                    if (at >= source.size() || source[at] != ':') {
                        fail("':' was expected after the member name");
                        return kNoValue;
                    }
                    ++at;
                    skipSpace();
                }
                const std::uint32_t child = parseValue(depth + 1);
                if (child == kNoValue) {
                    return kNoValue;
                }
                pending.push_back(child);
                skipSpace();
                if (at < source.size() && source[at] == ',') {
                    // After a comma the loop demands another member or value, so a trailing comma
                    // as in [1,] is refused.
                    ++at;
                    continue;
                }
                if (at < source.size() && source[at] == close) {
                    ++at;
                    break;
                }
                fail(object ? "',' or '}' was expected" : "',' or ']' was expected");
                return kNoValue;
            }
        }
        const size_t children = pending.size() - start;
        value.first = static_cast<std::uint32_t>(slots.size());
        // An object has two slots for each member, so six children make a count of 3.
        value.count = static_cast<std::uint32_t>(object ? children / 2 : children);
        slots.insert(slots.end(), pending.begin() + static_cast<std::ptrdiff_t>(start),
                     pending.end());
        pending.resize(start);
    } else if (c == '"') {
        if (!parseString(value)) {
            return kNoValue;
        }
    } else if (c == '-' || isDigit(c)) {
        if (!parseNumber(value)) {
            return kNoValue;
        }
    } else if (source.substr(at, 4) == "true") {
        // Only the letters are compared: in truex the x is left over and is refused by the
        // enclosing container or by parse.
        value.type = JsonType::Bool;
        value.boolean = true;
        at += 4;
    } else if (source.substr(at, 5) == "false") {
        value.type = JsonType::Bool;
        at += 5;
    } else if (source.substr(at, 4) == "null") {
        // A new JsonValue is Null already, so only the position moves.
        at += 4;
    } else {
        fail("unexpected character");
        return kNoValue;
    }
    values.push_back(value);
    return static_cast<std::uint32_t>(values.size() - 1);
}

bool JsonDocument::parseString(JsonValue& value) {
    value.type = JsonType::String;
    ++at;  // the opening quote
    const size_t start = at;
    // Plain strings, the usual case, are used in place.
    while (at < source.size()) {
        const unsigned char c = static_cast<unsigned char>(source[at]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
            break;
        }
        ++at;
    }
    if (at < source.size() && source[at] == '"') {
        // The value holds offsets into the source, without the quotes, and nothing is copied.
        value.first = static_cast<std::uint32_t>(start);
        value.count = static_cast<std::uint32_t>(at - start);
        ++at;
        return true;
    }
    value.decoded = true;
    // An offset is stored because decodedText may move as it grows. Escapes take more bytes than
    // what they decode to, so the store never outgrows the source.
    value.first = static_cast<std::uint32_t>(decodedText.size());
    decodedText.append(source.substr(start, at - start));
    while (at < source.size()) {
        const unsigned char c = static_cast<unsigned char>(source[at]);
        if (c == '"') {
            value.count = static_cast<std::uint32_t>(decodedText.size() - value.first);
            ++at;
            return true;
        }
        if (c < 0x20) {
            return fail("a control character inside a string");
        }
        if (c >= 0x80) {
            const size_t length = utf8Length(source.substr(at));
            if (length == 0) {
                return fail("a string that is not valid UTF-8");
            }
            decodedText.append(source.substr(at, length));
            at += length;
            continue;
        }
        if (c != '\\') {
            decodedText.push_back(static_cast<char>(c));
            ++at;
            continue;
        }
        // A backslash as the very last byte has nothing to escape; leaving the loop gives the
        // message for an unfinished string.
        if (at + 1 >= source.size()) {
            break;
        }
        const char e = source[at + 1];
        at += 2;
        switch (e) {
            case '"':
                decodedText.push_back('"');
                break;
            case '\\':
                decodedText.push_back('\\');
                break;
            case '/':
                decodedText.push_back('/');
                break;
            case 'b':
                decodedText.push_back('\b');
                break;
            case 'f':
                decodedText.push_back('\f');
                break;
            case 'n':
                decodedText.push_back('\n');
                break;
            case 'r':
                decodedText.push_back('\r');
                break;
            case 't':
                decodedText.push_back('\t');
                break;
            case 'u': {
                auto readHex = [&](std::uint32_t& code) {
                    if (at + 4 > source.size()) {
                        return false;
                    }
                    code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = hexDigit(source[at + static_cast<size_t>(i)]);
                        if (d < 0) {
                            return false;
                        }
                        code = code * 16 + static_cast<std::uint32_t>(d);
                    }
                    at += 4;
                    return true;
                };
                std::uint32_t code;
                if (!readHex(code)) {
                    return fail("an escape needs four hex digits after u");
                }
                if (code >= 0xDC00 && code <= 0xDFFF) {
                    return fail("a lone low surrogate");
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    std::uint32_t low;
                    if (source.substr(at, 2) != "\\u") {
                        return fail("a lone high surrogate");
                    }
                    at += 2;
                    if (!readHex(low)) {
                        return fail("an escape needs four hex digits after u");
                    }
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return fail("a lone high surrogate");
                    }
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(decodedText, code);
                break;
            }
            default:
                // Steps back onto the escape's letter, so the reported column points at it.
                at -= 1;
                return fail("an unknown escape");
        }
    }
    return fail("the text ends inside a string");
}

bool JsonDocument::parseNumber(JsonValue& value) {
    value.type = JsonType::Number;
    const size_t start = at;
    if (source[at] == '-') {
        ++at;
    }
    if (at >= source.size() || !isDigit(source[at])) {
        return fail("a digit was expected");
    }
    // A leading zero stands alone: in 01 the number ends after the 0, and the 1 is refused by
    // whoever reads on.
    if (source[at] == '0') {
        ++at;
    } else {
        while (at < source.size() && isDigit(source[at])) {
            ++at;
        }
    }
    if (at < source.size() && source[at] == '.') {
        ++at;
        if (at >= source.size() || !isDigit(source[at])) {
            return fail("a digit was expected");
        }
        while (at < source.size() && isDigit(source[at])) {
            ++at;
        }
    }
    if (at < source.size() && (source[at] == 'e' || source[at] == 'E')) {
        ++at;
        if (at < source.size() && (source[at] == '+' || source[at] == '-')) {
            ++at;
        }
        if (at >= source.size() || !isDigit(source[at])) {
            return fail("a digit was expected");
        }
        while (at < source.size() && isDigit(source[at])) {
            ++at;
        }
    }
    // Too large is infinite, too small is zero: the fields that take numbers judge them.
    value.number = decimalToDouble(source.substr(start, at - start));
    return true;
}

const JsonValue* JsonDocument::member(const JsonValue& object, std::string_view key) const {
    if (object.type != JsonType::Object) {
        return nullptr;
    }
    // From the last member: the first match is the one that wins.
    for (std::uint32_t i = object.count; i-- > 0;) {
        const JsonValue& name = values[slots[object.first + 2 * i]];
        // Comparing lengths first spares most keys the text lookup. The search is linear in the
        // number of members.
        if (name.count == key.size() && text(name) == key) {
            return &memberValue(object, i);
        }
    }
    return nullptr;
}

std::string_view JsonDocument::text(const JsonValue& value) const {
    if (value.type != JsonType::String) {
        return {};
    }
    // The flag picks the store that the offset belongs to. The view it returns into decodedText
    // lasts only until the next parse.
    const std::string_view store = value.decoded ? std::string_view(decodedText) : source;
    return store.substr(value.first, value.count);
}
