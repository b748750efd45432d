/*
 * Plays a person's actions on a dialog: the control's stored state changes first, then the backend
 * is told, and the notification goes out last, so its handler already reads the new selection or
 * check.
 */
#include "platform/dialog/user.h"

#include "platform/dialog/dialog_state.h"

namespace dialog {

void userSelect(os::Window* dialog, int id, int index) {
    Control* c = detail::findControl(dialog, id, ControlKind::ComboBox);
    // Zero-based: with 5 items, 0 to 4 are accepted.
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) {
        return;
    }
    c->selection = index;
    detail::currentBackend()->setComboSelection(*c);
    detail::notify(*c, kComboSelectionChange);
}

void userClick(os::Window* dialog, int id) {
    Control* c = item(dialog, id);
    if (!c) {
        return;
    }
    if (c->kind == ControlKind::CheckBox) {
        c->checked = !c->checked;
        detail::currentBackend()->setCheck(*c);
        detail::notify(*c, kButtonClicked);
    } else if (c->kind == ControlKind::PushButton) {
        detail::notify(*c, kButtonClicked);
    }
}

void userClose(os::Window* dialog) {
    os::postMessage(dialog, os::kMessageClose, 0, 0);
}

}  // namespace dialog
