#pragma once
// Private to the dialog service: the dialog records that the manager keeps and the toolkit
// backends that show them.

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

namespace dialog {

struct Control {
    os::Window* dialog = nullptr;
    int id = kNoIdentifier;
    ControlKind kind = ControlKind::Label;
    std::vector<std::string> items;  // a combo box's entries
    int selection = -1;              // a combo box's selected entry
    bool checked = false;            // a check box's state
    void* widget = nullptr;          // the backend's own
};

namespace detail {

struct Dialog {
    os::Window* window = nullptr;
    DialogProc procedure = nullptr;
    bool centred = false;
    bool visible = false;
    bool closedByUser = false;  // the headless user has asked to close it
    int result = 0;
    std::intptr_t userData = 0;
    BaseUnits units;
    std::vector<std::unique_ptr<Control>> controls;  // in template order
    void* widget = nullptr;                          // the backend's own
};

// Shows dialogs with a toolkit. The manager keeps the controls' state; a backend mirrors it on
// screen and, when the user changes a control, updates it and posts the notification.
class Backend {
  public:
    virtual ~Backend() = default;
    // Builds the window and its controls, hidden; false with the reason in `error`.
    virtual bool build(Dialog& dialog, const DialogTemplate& dialogTemplate, ImageLookup images,
                       std::string& error) = 0;
    virtual void show(Dialog& dialog) = 0;
    virtual void hide(Dialog& dialog) = 0;
    virtual void destroy(Dialog& dialog) = 0;
    virtual void addComboString(Control& control, const std::string& text) = 0;
    virtual void setComboSelection(Control& control) = 0;  // from control.selection
    virtual void setCheck(Control& control) = 0;           // from control.checked
    virtual void setFocus(Control& control) = 0;
    // Delivers pending toolkit events; called while a dialog is visible.
    virtual void pump() = 0;
};

// The desktop toolkit; null, with the reason in `error`, when it cannot open the display.
std::unique_ptr<Backend> makeToolkitBackend(std::string& error);
// No window system: the controls are data and the headless user (user.h) acts on them.
std::unique_ptr<Backend> makeHeadlessBackend();
// Builds a dialog whose controls are data only, as the headless backend does: every picture must
// be there, and the units are the old system's. False with the reason in `error`.
bool buildAsData(Dialog& dialog, const DialogTemplate& dialogTemplate, ImageLookup images,
                 std::string& error);

Backend* currentBackend();
Dialog* firstVisibleDialog();
// The dialog's control with that identifier and kind; null when there is none.
Control* findControl(os::Window* dialog, int id, ControlKind kind);

// A control's change made by the user: posts the notification the old system sent for it.
void notify(Control& control, unsigned code);

}  // namespace detail
}  // namespace dialog
