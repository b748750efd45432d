/*
 * Keeps the dialogs and the state of their controls, and passes changes on to one backend,
 * headless or toolkit. Creating a dialog builds it, lists it and runs its procedure once for
 * initialisation; from then on its window's messages reach that procedure until the destroy
 * message removes it. The other calls look the dialog up by window, and an unknown window gives a
 * neutral result. The shared lists have no lock, so everything here belongs on one thread.
 */
#include "platform/dialog/dialog.h"

#include <algorithm>

#include "platform/dialog/dialog_state.h"
#include "platform/os/platform.h"

namespace dialog {

namespace {

// Every dialog is a window of this class (the old system's name for it).
constexpr std::string_view kDialogClass = "#32770";

// Made for the first dialog and kept for all later ones.
std::unique_ptr<detail::Backend> backend;
std::vector<std::unique_ptr<detail::Dialog>> dialogs;
bool pumpAdded = false;

// The pointer survives additions to the list, since each dialog is allocated separately, but not
// the dialog's own destruction.
detail::Dialog* find(os::Window* window) {
    for (auto& d : dialogs) {
        if (d->window == window) {
            return d.get();
        }
    }
    return nullptr;
}

// An identifier that belongs to a control of another kind counts as not found, so the combo and
// check box calls need no test of their own.
Control* findControl(os::Window* window, int id, ControlKind kind) {
    Control* control = item(window, id);
    return control && control->kind == kind ? control : nullptr;
}

// Polled by the message queue; the toolkit only needs to run while a dialog is on screen.
void pumpToolkit() {
    if (backend &&
        std::any_of(dialogs.begin(), dialogs.end(), [](const auto& d) { return d->visible; })) {
        backend->pump();
    }
}

std::intptr_t dialogClassProc(os::Window* window, unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    detail::Dialog* d = find(window);
    if (!d) {
        return 0;
    }
    // The procedure sees the destroy message first, while its controls and user data still exist.
    const std::intptr_t handled = d->procedure(window, message, wParam, lParam);
    if (message == os::kMessageDestroy) {
        // Looked up again because the procedure may have removed the dialog itself. The backend
        // lets go before the erase frees the object.
        if ((d = find(window))) {
            backend->destroy(*d);
            std::erase_if(dialogs, [d](const auto& p) { return p.get() == d; });
        }
    }
    return handled;
}

bool prepare(std::string& error) {
    if (!backend) {
        // When the toolkit cannot be made, `backend` stays null and the next dialog tries again;
        // the class is registered only once this has succeeded.
        backend = os::config().headless ? detail::makeHeadlessBackend()
                                        : detail::makeToolkitBackend(error);
        if (!backend) {
            return false;
        }
        os::registerClass(kDialogClass, dialogClassProc);
    }
    if (!pumpAdded) {
        os::addEventPump(pumpToolkit);
        pumpAdded = true;
    }
    return true;
}

bool takesKeyboard(ControlKind kind) {
    return kind == ControlKind::ComboBox || kind == ControlKind::CheckBox ||
           kind == ControlKind::PushButton;
}

}  // namespace

namespace detail {
Backend* currentBackend() {
    return backend.get();
}

Dialog* firstVisibleDialog() {
    for (auto& d : dialogs) {
        if (d->visible) {
            return d.get();
        }
    }
    return nullptr;
}

Control* findControl(os::Window* window, int id, ControlKind kind) {
    return dialog::findControl(window, id, kind);
}

void notify(Control& control, unsigned code) {
    // The code fills the bits from 16 up and the identifier the low 16: code 1 with identifier
    // 1000 gives 66536. The mask keeps a negative identifier from spilling into the code.
    const auto wParam =
        static_cast<std::uintptr_t>(code) << 16 | static_cast<std::uintptr_t>(control.id & 0xFFFF);
    // Posted rather than called, so the procedure runs when the queue is dispatched and not inside
    // the backend's own event handling.
    os::postMessage(control.dialog, kMessageCommand, wParam,
                    reinterpret_cast<std::intptr_t>(&control));
}
}  // namespace detail

os::Window* createDialog(const DialogTemplate& dialogTemplate, ImageLookup images,
                         DialogProc procedure, std::intptr_t initParam, std::string& error) {
    if (!procedure) {
        error = "a dialog needs a procedure";
        return nullptr;
    }
    if (!prepare(error)) {
        return nullptr;
    }
    auto d = std::make_unique<detail::Dialog>();
    d->window = os::createMessageWindow(kDialogClass);
    d->procedure = procedure;
    d->centred = dialogTemplate.centred;
    for (const auto& t : dialogTemplate.controls) {
        auto c = std::make_unique<Control>();
        c->dialog = d->window;
        c->id = t.id;
        c->kind = t.kind;
        d->controls.push_back(std::move(c));
    }
    if (!backend->build(*d, dialogTemplate, images, error)) {
        // The dialog is not listed yet, so the destroy message would not reach the backend; what
        // was built is released here.
        backend->destroy(*d);
        os::destroyWindow(d->window);  // not yet known to the class procedure
        return nullptr;
    }
    os::Window* window = d->window;
    // Listed before the procedure runs, so that it can already fill and query its controls during
    // initialisation.
    dialogs.push_back(std::move(d));
    const bool setFocus = procedure(window, kMessageInitDialog, 0, initParam) != 0;
    detail::Dialog* created = find(window);  // the procedure may have destroyed it
    // A nonzero answer asks for the default focus: the first control in template order that has an
    // identifier and takes the keyboard.
    if (created && setFocus) {
        for (const auto& c : created->controls) {
            if (c->id != kNoIdentifier && takesKeyboard(c->kind)) {
                backend->setFocus(*c);
                break;
            }
        }
    }
    return created ? window : nullptr;
}

void showDialog(os::Window* window) {
    // Showing a visible dialog again does nothing.
    if (detail::Dialog* d = find(window); d && !d->visible) {
        d->visible = true;
        backend->show(*d);
    }
}

bool endDialog(os::Window* window, int result) {
    detail::Dialog* d = find(window);
    if (!d) {
        return false;
    }
    // Ending only stores the result and hides the dialog. It stays listed, so its controls can
    // still be read until its window is destroyed.
    d->result = result;
    if (d->visible) {
        d->visible = false;
        backend->hide(*d);
    }
    return true;
}

bool isVisible(os::Window* window) {
    const detail::Dialog* d = find(window);
    return d && d->visible;
}

void setUserData(os::Window* window, std::intptr_t value) {
    if (detail::Dialog* d = find(window)) {
        d->userData = value;
    }
}

std::intptr_t userData(os::Window* window) {
    const detail::Dialog* d = find(window);
    return d ? d->userData : 0;
}

bool isDialogMessage(os::Window* window, const os::Message& message) {
    // True means the message has been dispatched here and the caller must not dispatch it again.
    if (!window || message.window != window || !find(window)) {
        return false;
    }
    os::dispatchMessage(message);
    return true;
}

Control* item(os::Window* window, int id) {
    detail::Dialog* d = find(window);
    // Controls without an identifier share this value, so it cannot single one out.
    if (!d || id == kNoIdentifier) {
        return nullptr;
    }
    for (auto& c : d->controls) {
        if (c->id == id) {
            return c.get();
        }
    }
    return nullptr;
}

int addComboString(os::Window* window, int id, std::string_view text) {
    Control* c = findControl(window, id, ControlKind::ComboBox);
    if (!c) {
        return -1;
    }
    c->items.emplace_back(text);
    backend->addComboString(*c, c->items.back());
    return static_cast<int>(c->items.size()) - 1;
}

bool setComboSelection(os::Window* window, int id, int index) {
    Control* c = findControl(window, id, ControlKind::ComboBox);
    // An index of -1 is accepted and means no selection; with three items the range is -1 to 2.
    if (!c || index < -1 || index >= static_cast<int>(c->items.size())) {
        return false;
    }
    c->selection = index;
    backend->setComboSelection(*c);
    return true;
}

int comboSelection(os::Window* window, int id) {
    const Control* c = findControl(window, id, ControlKind::ComboBox);
    // The result -1 stands both for no selection and for no such combo box; comboCount tells them
    // apart.
    return c ? c->selection : -1;
}

int comboCount(os::Window* window, int id) {
    const Control* c = findControl(window, id, ControlKind::ComboBox);
    return c ? static_cast<int>(c->items.size()) : -1;
}

std::string comboText(os::Window* window, int id, int index) {
    const Control* c = findControl(window, id, ControlKind::ComboBox);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) {
        return {};
    }
    return c->items[static_cast<std::size_t>(index)];
}

void setCheck(os::Window* window, int id, bool checked) {
    if (Control* c = findControl(window, id, ControlKind::CheckBox)) {
        c->checked = checked;
        backend->setCheck(*c);
    }
}

bool isChecked(os::Window* window, int id) {
    const Control* c = findControl(window, id, ControlKind::CheckBox);
    return c && c->checked;
}

BaseUnits baseUnits(os::Window* window) {
    const detail::Dialog* d = find(window);
    return d ? d->units : BaseUnits{};
}

}  // namespace dialog
