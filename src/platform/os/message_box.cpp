/*
 * A box is first reported to the observer. With a display open and no headless run, the provider
 * is tried next and the system's own box after it, and the first to succeed supplies the answer.
 * Otherwise the text goes to standard error and the configuration decides.
 */
#include "platform/os/message_box.h"

#include <cstdio>
#include <string>

#include "platform/os/os_state.h"

namespace os {

namespace {

// A local static is built on first use, so the observer can be set even during another file's
// static initialization.
MessageBoxObserver& observer() {
    static MessageBoxObserver instance;
    return instance;
}

MessageBoxProvider provider = nullptr;

Answer presetAnswer(Buttons buttons) {
    if (buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    return detail::state().config.answerYes ? Answer::Yes : Answer::No;
}

void writeLine(std::string_view text, std::string_view caption) {
    std::string line(caption);
    line += ": ";
    for (char c : text) {
        // Each break character becomes its own space, so "a\r\nb" is written with two spaces.
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) {
    if (observer()) {
        observer()(caption, text);
    }
    const auto& s = detail::state();
    if (!s.config.headless && s.videoOpen) {
        Answer answer = Answer::Ok;
        if (provider && provider(text, caption, buttons, icon, answer)) {
            return answer;
        }
        if (detail::showSystemMessageBox(text, caption, buttons, icon, answer)) {
            return answer;
        }
    }
    writeLine(text, caption);
    return presetAnswer(buttons);
}

void setMessageBoxProvider(MessageBoxProvider newProvider) {
    provider = newProvider;
}

void setMessageBoxObserver(MessageBoxObserver newObserver) {
    observer() = std::move(newObserver);
}

}  // namespace os
