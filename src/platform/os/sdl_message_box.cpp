// The message boxes on SDL: its own modal box.

#include <SDL.h>

#include <string>

#include "platform/os/os_state.h"

namespace os::detail {

namespace {

// None of these ids is -1, the value `pressed` keeps when a box is closed without a button.
enum ButtonId { kOk = 1, kYes = 2, kNo = 3 };

}  // namespace

bool showSystemMessageBox(std::string_view text, std::string_view caption, Buttons buttons,
                          Icon icon, Answer& answer) {
    // A string_view need not end in a null, which SDL's C strings require; `data` only points into
    // these copies, so they must outlive the call.
    const std::string title(caption);
    const std::string message(text);
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOk,
         "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"}};
    // Zeroing leaves the parent window and colour scheme null, so the box has no parent and uses
    // default colours.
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
    // Blocks until the box is closed. On failure `answer` stays untouched and messageBox falls
    // back to its line.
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

}  // namespace os::detail
