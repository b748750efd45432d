/*
 * Runs a dialog on its own message loop and writes the choices straight into the caller's
 * variables as the controls change. run() sets the defaults, creates the dialog with its own
 * address as parameter, and loops until result leaves 0 or the messages end. procedure() recovers
 * the object from the dialog's user data and passes commands to onCommand(), which updates the
 * outputs or sets result. An abandoned dialog may therefore leave the outputs changed, and the
 * return value tells whether to go on with them.
 */
#include "app/setup_dialog.h"

#include <cstdio>
#include <string>

#include "core/error_box.h"
#include "platform/dialog/dialog.h"
#include "platform/os/window.h"
#include "res/resources.h"

namespace {

// Commands and list calls find a control by these ids, so they have to agree with the setup
// template.
constexpr int kGo = 1001;
constexpr int kWindowed = 1002;
constexpr int kResolutionList = 1010;
constexpr int kAbort = 1011;
constexpr int kDepthList = 1012;
constexpr int kNoSound = 1014;

}  // namespace

// The order of rows is the order of the list: onCommand uses the selected position as an index
// here.
const std::array<Resolution, 7> resolutionTable = {{
    {0, 0},
    {640, 480},
    {800, 600},
    {1024, 768},
    {1280, 1024},
    {1600, 1024},
    {1600, 1200},
}};

bool SetupDialog::run(int& outWidth, int& outHeight, int& outBpp, bool& outWindowed,
                      bool& outNoSound) {
    result = 0;
    failed = false;
    // The pointers and defaults are set before the dialog is created, because onInit reads
    // *windowed and *noSound for the check marks.
    width = &outWidth;
    height = &outHeight;
    bpp = &outBpp;
    windowed = &outWindowed;
    noSound = &outNoSound;
    outWidth = 0;
    outHeight = 0;
    outBpp = 0;
    outWindowed = true;
    outNoSound = false;

    const dialog::DialogTemplate* setup = res::dialogTemplate(res::kSetupDialog);
    std::string error = "its template is missing";
    os::Window* window = setup ? dialog::createDialog(*setup, res::bitmap, procedure,
                                                      reinterpret_cast<std::intptr_t>(this), error)
                               : nullptr;
    if (!window) {
        showError("Cannot show the setup dialog: %s", error.c_str());
        failed = true;
        return false;
    }
    dialog::showDialog(window);

    // The result is tested before waiting: once the dialog has ended, nothing else may come.
    os::Message message;
    // Closing the dialog leaves result at 0; the loop then ends through getMessage, and run()
    // gives false just as after "Abort".
    while (result == 0 && os::getMessage(message)) {
        if (!dialog::isDialogMessage(window, message)) {
            os::translateMessage(message);
            os::dispatchMessage(message);
        }
    }
    return result == 1;
}

void SetupDialog::onCommand(int id, int code, os::Window* dialogWindow) {
    switch (id) {
        case kGo:
            result = 1;
            dialog::endDialog(dialogWindow, 0);
            break;
        case kAbort:
            result = 2;
            dialog::endDialog(dialogWindow, 0);
            break;
        // The flag is flipped, not read from the control; onInit sets the check mark from the same
        // flag, so both start out equal.
        case kWindowed:
            *windowed = !*windowed;
            break;
        case kNoSound:
            *noSound = !*noSound;
            break;
        case kResolutionList:
            if (code == dialog::kComboSelectionChange) {
                const int i = dialog::comboSelection(dialogWindow, kResolutionList);
                // Only a row of the table: a list with nothing selected changes nothing.
                if (i >= 0 && i < static_cast<int>(resolutionTable.size())) {
                    *width = resolutionTable[static_cast<std::size_t>(i)].width;
                    *height = resolutionTable[static_cast<std::size_t>(i)].height;
                }
            }
            break;
        case kDepthList:
            if (code == dialog::kComboSelectionChange) {
                const int i = dialog::comboSelection(dialogWindow, kDepthList);
                // Rows 1, 2 and 3 give 16, 24 and 32 by i * 8 + 8. Row 0 would give 8, so
                // "Default" is set to 0 separately.
                if (i >= 0 && i <= 3) {
                    *bpp = i == 0 ? 0 : i * 8 + 8;
                }
            }
            break;
        default:
            break;
    }
}

void SetupDialog::onInit(os::Window* dialogWindow) {
    dialog::addComboString(dialogWindow, kResolutionList, "Default");
    // Starts at 1 because "Default", added above, already takes the place of row 0; list positions
    // and table rows stay equal.
    for (std::size_t row = 1; row < resolutionTable.size(); ++row) {
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", resolutionTable[row].width,
                      resolutionTable[row].height);
        dialog::addComboString(dialogWindow, kResolutionList, text);
    }
    for (const char* depth : {"Default", "16", "24", "32"}) {
        dialog::addComboString(dialogWindow, kDepthList, depth);
    }
    dialog::setComboSelection(dialogWindow, kResolutionList, 0);
    dialog::setComboSelection(dialogWindow, kDepthList, 0);
    dialog::setCheck(dialogWindow, kWindowed, *windowed);
    dialog::setCheck(dialogWindow, kNoSound, *noSound);
}

std::intptr_t SetupDialog::procedure(os::Window* dialogWindow, unsigned message,
                                     std::uintptr_t wParam, std::intptr_t lParam) {
    // Stored before the lookup below, so that the init message itself already finds its object.
    if (message == dialog::kMessageInitDialog) {
        dialog::setUserData(dialogWindow, lParam);
    }
    auto* self = reinterpret_cast<SetupDialog*>(dialog::userData(dialogWindow));
    switch (message) {
        case dialog::kMessageInitDialog:
            self->onInit(dialogWindow);
            return 1;
        case dialog::kMessageCommand:
            // A command that comes while no object is stored is dropped.
            if (self) {
                self->onCommand(static_cast<int>(dialog::lowWord(wParam)),
                                static_cast<int>(dialog::highWord(wParam)), dialogWindow);
            }
            return 0;
        // Closing goes on in two steps: destroying the window leads to the destroy message, which
        // posts the quit that ends run()'s loop.
        case os::kMessageClose:
            os::destroyWindow(dialogWindow);
            return 0;
        case os::kMessageDestroy:
            os::postQuitMessage(0);
            return 0;
        default:
            return 0;
    }
}
