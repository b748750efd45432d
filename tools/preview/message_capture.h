#pragma once
// While one lives, the engine's message boxes are not shown: their texts are kept, to be drawn
// on the picture. The engine's error paths stay as they are; only where their boxes go changes.

#include <functional>
#include <string>
#include <vector>

class MessageCapture {
  public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The texts since the last call ("<caption>: <text>"), oldest first.
    std::vector<std::string> take();
    // While set, each text is followed by " (line N)" when this gives a line number above 0
    // that the text does not name already.
    void setLineSource(std::function<int()> source);
};
