#pragma once
// A small streaming JSON writer: objects, arrays, keys and plain values, with commas and
// indentation handled. Not-finite numbers are written as null. Given a file, it writes there as
// it goes and holds only a small buffer; otherwise the text collects in text().
//
//   JsonWriter json(stdout);
//   json.beginObject();
//   json.key("name").value("Box");
//   json.key("position").numbers({1, 2, 3});
//   json.endObject();
//   if (!json.finish()) ...;   // the text could not be written
//
// Indentation grows two spaces per open container up to kMaxIndentLevels and stays there, so
// that the text of a deeply nested value grows with its size, not with its depth squared.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
    static constexpr size_t kMaxIndentLevels = 32;

    JsonWriter() = default;
    explicit JsonWriter(std::FILE* destination) : file(destination) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(double number);
    JsonWriter& value(bool flag);
    JsonWriter& null();
    JsonWriter& numbers(std::initializer_list<double> list);
    JsonWriter& numbers(const float* list, int count);

    // The text so far (without a file; with one, what is not written yet).
    const std::string& text() const { return out; }
    // Ends the text with a line end; with a file, writes out what is buffered and flushes it.
    // False when writing failed at any point.
    bool finish();

  private:
    void beforeValue();
    void spill();
    void newline();
    void close(char bracket);
    void appendNumber(double number);

    std::FILE* file = nullptr;
    bool writeFailed = false;
    std::string out;
    std::vector<bool> hasItems;  // per open container
    bool afterKey = false;
};
