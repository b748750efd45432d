// The setup dialog on the web: the page is the dialog. Its controls are data, as headless; the
// page's start screen takes the user's answer (nuppeliko.choice, set when Play is pressed), and
// the backend then does with the controls what a person would: the resolution entry of the
// canvas's size, the Windowed and No sound checks, and GO!.

#include <emscripten/emscripten.h>

#include <string>

#include "platform/dialog/dialog_state.h"
#include "platform/dialog/user.h"

// Waits, handing the browser its turn, until the page has the user's answer; at once where there
// is no page state (nothing could ever answer).
// clang-format off
EM_ASYNC_JS(void, nuppeliko_web_wait_for_choice, (), {
    while (typeof nuppeliko === "object" && !nuppeliko.choice) {
        await new Promise(function(later) { setTimeout(later, 20); });
    }
});
// clang-format on

// The answer, filled in from nuppeliko.choice; without one the canvas's size, windowed, sound.
// clang-format off
EM_JS(void, nuppeliko_web_read_choice, (int* width, int* height, int* fullscreen, int* sound), {
    const canvas = document.getElementById("canvas");
    const choice = typeof nuppeliko === "object" && nuppeliko.choice ? nuppeliko.choice : {};
    const number = function(value, otherwise) {
        return Number.isFinite(value) ? Math.trunc(value) : otherwise;
    };
    HEAP32[width >> 2] = number(choice.width, canvas ? canvas.width : 0);
    HEAP32[height >> 2] = number(choice.height, canvas ? canvas.height : 0);
    HEAP32[fullscreen >> 2] = choice.fullscreen ? 1 : 0;
    HEAP32[sound >> 2] = choice.sound === false ? 0 : 1;
});
// clang-format on

namespace dialog {

namespace {

// The controls the answer works on, found by their captions when the dialog is built.
struct AnswerControls {
    int windowed = kNoIdentifier;
    int noSound = kNoIdentifier;
    int go = kNoIdentifier;
};

class WebBackend : public detail::Backend {
  public:
    bool build(detail::Dialog& dialog, const DialogTemplate& dialogTemplate, ImageLookup images,
               std::string& error) override {
        if (!detail::buildAsData(dialog, dialogTemplate, images, error)) {
            return false;
        }
        for (const auto& c : dialogTemplate.controls) {
            if (c.kind == ControlKind::CheckBox && c.text == "Windowed") {
                controls.windowed = c.id;
            } else if (c.kind == ControlKind::CheckBox && c.text == "No sound") {
                controls.noSound = c.id;
            } else if (c.kind == ControlKind::PushButton && c.text == "GO!") {
                controls.go = c.id;
            }
        }
        return true;
    }
    void show(detail::Dialog&) override {}
    void hide(detail::Dialog&) override {}
    void destroy(detail::Dialog& dialog) override {
        if (dialog.window == answered) {
            answered = nullptr;
        }
    }
    void addComboString(Control&, const std::string&) override {}
    void setComboSelection(Control&) override {}
    void setCheck(Control&) override {}
    void setFocus(Control&) override {}

    void pump() override {
        detail::Dialog* shown = detail::firstVisibleDialog();
        if (!shown || shown->window == answered) {
            return;  // the commands of the answer are on their way
        }
        nuppeliko_web_wait_for_choice();
        int width = 0, height = 0, fullscreen = 0, sound = 1;
        nuppeliko_web_read_choice(&width, &height, &fullscreen, &sound);
        answered = shown->window;
        answer(*shown, std::to_string(width) + "x" + std::to_string(height), !fullscreen, !sound);
    }

  private:
    void answer(detail::Dialog& shown, const std::string& resolution, bool windowed, bool noSound) {
        os::Window* window = shown.window;
        for (const auto& c : shown.controls) {
            if (c->kind != ControlKind::ComboBox) {
                continue;
            }
            for (std::size_t i = 0; i < c->items.size(); ++i) {
                if (c->items[i] == resolution) {
                    userSelect(window, c->id, static_cast<int>(i));
                }
            }
        }
        checkTo(window, controls.windowed, windowed);
        checkTo(window, controls.noSound, noSound);
        if (controls.go != kNoIdentifier) {
            userClick(window, controls.go);
        } else {
            userClose(window);
        }
    }

    static void checkTo(os::Window* window, int id, bool checked) {
        const Control* c = detail::findControl(window, id, ControlKind::CheckBox);
        if (c && c->checked != checked) {
            userClick(window, id);
        }
    }

    AnswerControls controls;
    os::Window* answered = nullptr;  // the dialog the page's choice went to
};

}  // namespace

namespace detail {
std::unique_ptr<Backend> makeToolkitBackend(std::string&) {
    return std::make_unique<WebBackend>();
}
}  // namespace detail

}  // namespace dialog
