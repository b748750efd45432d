/*
 * Catches the engine's message boxes through two hooks: the observer turns each box into a line of
 * text, and the provider answers it so that no window has to. The text list and the line source
 * are file-wide, so every MessageCapture shares them and the end of one empties them.
 */
#include "message_capture.h"

#include <string_view>
#include <utility>

#include "platform/os/message_box.h"

namespace {

std::vector<std::string> captured;
std::function<int()> lineSource;

// Every box is answered as a headless run answers it: OK, or Yes to a question.
bool answerWithoutShowing(std::string_view, std::string_view, os::Buttons buttons, os::Icon,
                          os::Answer& answer) {
    answer = buttons == os::Buttons::Ok ? os::Answer::Ok : os::Answer::Yes;
    return true;
}

}  // namespace

MessageCapture::MessageCapture() {
    os::setMessageBoxObserver([](std::string_view caption, std::string_view text) {
        std::string line(caption);
        line += ": ";
        for (char c : text) {
            if (c != '\r') {
                line += c;
            }
        }
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        // Asked while the box is being raised, so the number belongs to the script command that is
        // running then.
        const int number = lineSource ? lineSource() : 0;
        const std::string n = std::to_string(number);
        if (number > 0 && line.find("line " + n) == std::string::npos &&
            line.find(n + "th line") == std::string::npos) {
            line += " (line " + std::to_string(number) + ")";
        }
        captured.push_back(std::move(line));
    });
    os::setMessageBoxProvider(answerWithoutShowing);
}

// The hooks go first, before the state that the observer writes to and reads.
MessageCapture::~MessageCapture() {
    os::setMessageBoxProvider(nullptr);
    os::setMessageBoxObserver({});
    captured.clear();
    lineSource = nullptr;
}

void MessageCapture::setLineSource(std::function<int()> source) {
    // The source may refer to the caller's locals, as the one from readScript does, so it must be
    // set to null before they go.
    lineSource = std::move(source);
}

std::vector<std::string> MessageCapture::take() {
    return std::exchange(captured, {});
}
