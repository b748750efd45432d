#pragma once
// Compact JSON text, written as it is built: values inside arrays and objects get their commas
// themselves. Numbers come out so that a float read back is the same float; a number that is
// not finite has no JSON form and marks the text as failed.
//
//   makegltf::JsonText json;
//   json.beginObject().key("count").number(3).key("name").string("Cube").endObject();
//   if (json.failed()) ...; else use(json.text());

#include <string>
#include <string_view>
#include <vector>

namespace makegltf {

class JsonText {
  public:
    JsonText& beginObject();
    JsonText& endObject();
    JsonText& beginArray();
    JsonText& endArray();
    // The name of the next member of the current object.
    JsonText& key(std::string_view name);
    JsonText& string(std::string_view value);
    // Whole numbers as integers; others with 9 significant digits when the value is a float
    // (enough to read back the same float), else 17.
    JsonText& number(double value);
    JsonText& boolean(bool value);
    template <typename Number>
    JsonText& numbers(const std::vector<Number>& values) {
        beginArray();
        for (Number value : values) {
            number(static_cast<double>(value));
        }
        return endArray();
    }

    const std::string& text() const { return out; }
    // True after a number that is not finite was given.
    bool failed() const { return notFinite; }

  private:
    void separate();

    std::string out;
    std::vector<bool> firstInLevel;  // one per open array or object
    bool afterKey = false;
    bool notFinite = false;
};

// The text of a number as JsonText::number writes it.
std::string formatNumber(double value);

}  // namespace makegltf
