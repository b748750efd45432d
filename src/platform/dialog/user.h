#pragma once
// A dialog's user, for tests: what a person does with its controls, with the notifications the
// toolkit sends for it. The actions work on a headless dialog and on a desktop one.
//
//   dialog::setHeadlessUser({[](os::Window* d) { dialog::userSelect(d, 1010, 4); },
//                            [](os::Window* d) { dialog::userClick(d, 1001); }});

#include <functional>
#include <vector>

#include "platform/os/window.h"

namespace dialog {

// Picks an entry of a combo box (a selection change even when it is the entry already chosen).
void userSelect(os::Window* dialog, int id, int index);
// Clicks a push button, or a check box, which toggles itself.
void userClick(os::Window* dialog, int id);
// The title-bar close button.
void userClose(os::Window* dialog);

// Headless only: the steps run one at a time, each when the message queue is polled while a
// dialog is shown, with that dialog. Once they have run out, the user closes the shown dialog
// (so a test whose steps end early finishes instead of waiting for ever).
using UserStep = std::function<void(os::Window* dialog)>;
void setHeadlessUser(std::vector<UserStep> steps);

}  // namespace dialog
