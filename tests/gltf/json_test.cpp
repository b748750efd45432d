// The JSON reader: strings decoded with their escapes, numbers as the grammar has them, and
// every malformed text refused with where it goes wrong.

#include "gltf/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Json, StringsAreDecoded) {
    const struct {
        const char* text;
        std::string_view value;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
        {R"("\u00e4\u20AC")", "\xC3\xA4\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair: U+1F600
        {"\"\xC3\xA4 \xF0\x9F\x98\x80\"", "\xC3\xA4 \xF0\x9F\x98\x80"},
        {R"("")", ""},
    };
    for (const auto& c : cases) {
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(doc.parse(c.text, error)) << c.text << ": " << error;
        EXPECT_EQ(doc.root().type, JsonType::String);
        EXPECT_EQ(doc.text(doc.root()), c.value) << c.text;
    }
}

TEST(Json, NumbersFollowTheGrammar) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},
        {"-0.5", -0.5},
        {"12.25e2", 1225.0},
        {"1E-2", 0.01},
        {"5e+1", 50.0},
        {"0.1", 0.1},
        {"4294967295", 4294967295.0},
        {"0.000000000000000000000000000001", 1e-30},
        {"3.14159265358979323846264338327950288", 3.14159265358979323846},
        {"-0.000000123456789012345678", -1.23456789012345678e-7},  // exporters' long digits
        {"98765432109876543210.5", 9.87654321098765432105e19},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e999", INFINITY},
        {"-1e999", -INFINITY},
        {"1e-999", 0.0},
    };
    for (const auto& c : cases) {
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(doc.parse(c.text, error)) << c.text << ": " << error;
        if (std::isinf(c.value) || c.value == 0.0) {
            EXPECT_EQ(doc.root().number, c.value) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(doc.root().number, c.value) << c.text;
        }
    }
}

TEST(Json, ContainersKeepTheirOrderAndTheLastOfRepeatedKeys) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.parse(R"( {"a": [1, {"b": true}, null], "c": false, "a": [2]} )", error));
    const JsonValue& root = doc.root();
    ASSERT_EQ(root.count, 3u);
    EXPECT_EQ(doc.memberKey(root, 1), "c");
    const JsonValue* a = doc.member(root, "a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count, 1u);
    EXPECT_EQ(doc.item(*a, 0).number, 2.0);
    const JsonValue& first = doc.memberValue(root, 0);
    ASSERT_EQ(first.count, 3u);
    EXPECT_TRUE(doc.member(doc.item(first, 1), "b")->boolean);
    EXPECT_EQ(doc.item(first, 2).type, JsonType::Null);
    EXPECT_EQ(doc.member(root, "missing"), nullptr);
}

TEST(Json, NestingIsBoundedAt64) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.parse(std::string(64, '[') + std::string(64, ']'), error)) << error;
    EXPECT_FALSE(doc.parse(std::string(100000, '['), error));
    EXPECT_EQ(error, "JSON line 1, column 65: nested more than 64 deep");
}

TEST(Json, MalformedTextsSayWhereAndWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "JSON line 1, column 1: the text ends where a value was expected"},
        {"{\"a\":1,}", "JSON line 1, column 8: a member name in quotes was expected"},
        {"[1,]", "JSON line 1, column 4: unexpected character"},
        {"[1 2]", "JSON line 1, column 4: ',' or ']' was expected"},
        {"01", "JSON line 1, column 2: text after the end of the JSON value"},
        {"1.", "JSON line 1, column 3: a digit was expected"},
        {"-", "JSON line 1, column 2: a digit was expected"},
        {"tru", "JSON line 1, column 1: unexpected character"},
        {"\n\n  \"ab", "JSON line 3, column 6: the text ends inside a string"},
        {"\"a\x01\"", "JSON line 1, column 3: a control character inside a string"},
        {R"("\x")", "JSON line 1, column 3: an unknown escape"},
        {R"("\u12")", "JSON line 1, column 4: an escape needs four hex digits after u"},
        {R"("\ude00")", "JSON line 1, column 8: a lone low surrogate"},
        {R"("\ud83dx")", "JSON line 1, column 8: a lone high surrogate"},
        {"\"\xC3\"", "JSON line 1, column 2: a string that is not valid UTF-8"},
        {"\"\xC0\xAF\"", "JSON line 1, column 2: a string that is not valid UTF-8"},  // overlong
        {"\"\xED\xA0\x80\"", "JSON line 1, column 2: a string that is not valid UTF-8"},
        {"[1] [2]", "JSON line 1, column 5: text after the end of the JSON value"},
    };
    for (const auto& c : cases) {
        JsonDocument doc;
        std::string error;
        EXPECT_FALSE(doc.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
