#pragma once
// A small streaming JSON writer: objects, arrays, keys and plain values, with commas and
// indentation handled. Not-finite numbers are written as null.
//
//   JsonWriter json;
//   json.beginObject();
//   json.key("name").value("Box");
//   json.key("position").numbers({1, 2, 3});
//   json.endObject();
//   std::fputs(json.text().c_str(), stdout);

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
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

    const std::string& text() const { return out; }

  private:
    void beforeValue();
    void newline();
    void close(char bracket);
    void appendNumber(double number);

    std::string out;
    std::vector<bool> hasItems;  // per open container
    bool afterKey = false;
};
