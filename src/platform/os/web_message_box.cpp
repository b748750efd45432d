// The message boxes on the web: the page's overlay (nuppeliko.showMessage of web/page.js). The
// program is suspended (ASYNCIFY) until one of its buttons is pressed. Without the page (the
// renderer under node) there is no box, and message_box.cpp writes its line instead.
#include <emscripten.h>

#include <string>

#include "platform/os/os_state.h"

// Shows the box and waits for its button: 1 OK, 2 Yes, 3 No; 0 at once when there is no page.
// clang-format off
EM_ASYNC_JS(int, nuppeliko_web_message_box, (const char* caption, const char* text, int yesNo), {
    if (typeof nuppeliko !== 'object' || typeof nuppeliko.showMessage !== 'function') {
        return 0;
    }
    const answer = await nuppeliko.showMessage(UTF8ToString(caption), UTF8ToString(text),
                                               yesNo !== 0);
    return answer === 'yes' ? 2 : answer === 'no' ? 3 : 1;
});
// clang-format on

namespace {

enum PageAnswer { kNoPage = 0, kOk = 1, kYes = 2, kNo = 3 };

}  // namespace

namespace os::detail {

bool showSystemMessageBox(std::string_view text, std::string_view caption, Buttons buttons, Icon,
                          Answer& answer) {
    const std::string captionText(caption);
    const std::string message(text);
    switch (nuppeliko_web_message_box(captionText.c_str(), message.c_str(),
                                      buttons == Buttons::YesNo ? 1 : 0)) {
        case kOk:
            answer = Answer::Ok;
            return true;
        case kYes:
            answer = Answer::Yes;
            return true;
        case kNo:
            answer = Answer::No;
            return true;
        default:
            return false;
    }
}

}  // namespace os::detail
