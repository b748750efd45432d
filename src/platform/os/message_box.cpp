#include "platform/os/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/os/os_state.h"

namespace os {

namespace {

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
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

enum ButtonId { kOk = 1, kYes = 2, kNo = 3 };

// A real, modal box; false when the window system cannot show one.
bool showSdlBox(std::string_view text, std::string_view caption, Buttons buttons, Icon icon,
                Answer& answer) {
    const std::string title(caption);
    const std::string message(text);
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOk,
         "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"}};
    SDL_MessageBoxData data{};
    data.flags = icon == Icon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    data.title = title.c_str();
    data.message = message.c_str();
    if (buttons == Buttons::Ok) {
        data.numbuttons = 1;
        data.buttons = okButtons;
    } else {
        data.numbuttons = 2;
        data.buttons = yesNoButtons;
    }
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return false;
    }
    if (buttons == Buttons::Ok) {
        answer = Answer::Ok;
    } else {
        answer = pressed == kYes ? Answer::Yes : Answer::No;  // closed without a choice: No
    }
    return true;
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
        if (showSdlBox(text, caption, buttons, icon, answer)) {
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
