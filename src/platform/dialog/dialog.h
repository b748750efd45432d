#pragma once
// Dialogs built from a template, in the old window system's model. A dialog is an os::Window
// whose messages reach a dialog procedure: kMessageInitDialog once while it is created, then,
// through the thread's message queue, kMessageCommand from its controls, os::kMessageClose when
// the user closes it (title-bar button or window menu) and os::kMessageDestroy when it is
// destroyed. The program's message loop gives each message to isDialogMessage first.
//
//   os::Window* d = dialog::createDialog(tmpl, images, procedure);
//   dialog::showDialog(d);
//   while (os::getMessage(m)) { if (!dialog::isDialogMessage(d, m)) os::dispatchMessage(m); }
//
// On a desktop the dialog is a real window of the desktop's toolkit, which also takes the
// keyboard (Tab between controls, Space toggles, Enter presses the focused button, arrows move
// in a list). Headless it keeps its controls as data and a scripted user acts on it (user.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/window.h"

namespace dialog {

// Message identifiers (the old values).
constexpr unsigned kMessageInitDialog = 0x0110;
constexpr unsigned kMessageCommand = 0x0111;

// Notification codes, in the high word of a command's wParam; its low word is the control's
// identifier and lParam the control (a Control*).
constexpr unsigned kButtonClicked = 0;
constexpr unsigned kComboSelectionChange = 1;

constexpr unsigned lowWord(std::uintptr_t value) {
    return value & 0xFFFF;
}
constexpr unsigned highWord(std::uintptr_t value) {
    return (value >> 16) & 0xFFFF;
}

enum class ControlKind { Picture, Label, ComboBox, CheckBox, PushButton };

constexpr int kNoIdentifier = -1;

struct ControlTemplate {
    int id = kNoIdentifier;
    ControlKind kind = ControlKind::Label;
    std::string text = {};
    // In dialog units. A picture takes its image's natural size; a combo box's height is that of
    // its dropped-down list.
    int x = 0, y = 0, width = 0, height = 0;
    int image = 0;  // a picture's image resource
    bool verticalScroll = false;
};

struct DialogTemplate {
    // In dialog units: a horizontal unit is a quarter of the font's average character width, a
    // vertical unit an eighth of its height.
    int width = 0, height = 0;
    bool centred = false;
    std::string caption;
    std::string fontName;
    int fontPoints = 8;
    std::vector<ControlTemplate> controls;
};

// An image resource's file bytes (PNG or BMP) by identifier; empty when there is none.
using ImageLookup = std::span<const std::uint8_t> (*)(int id);

// A dialog procedure returns nonzero for a message it handled (for kMessageInitDialog: set the
// focus to the first control that takes the keyboard).
using DialogProc = os::WindowProc;

struct Control;

// Creates the dialog hidden, sends kMessageInitDialog with `initParam` in lParam and returns it.
// Null, with the reason in `error`, when the template is unusable (a picture whose image is
// missing or unreadable) or the toolkit cannot open the display.
os::Window* createDialog(const DialogTemplate& dialogTemplate, ImageLookup images,
                         DialogProc procedure, std::intptr_t initParam, std::string& error);
// Shows it in its normal state, centred on the screen when the template says so.
void showDialog(os::Window* dialog);
// Hides the dialog and keeps `result`; the dialog lives on until it is destroyed.
bool endDialog(os::Window* dialog, int result);
bool isVisible(os::Window* dialog);
// A value the program keeps with its dialog (the old system's DWLP_USER), typically the object
// whose dialog it is, set while kMessageInitDialog is handled; 0 until set or without a dialog.
void setUserData(os::Window* dialog, std::intptr_t value);
std::intptr_t userData(os::Window* dialog);
// True when the message belongs to the dialog; it has then been handled (dispatched to the
// dialog procedure). Null or destroyed dialogs take nothing.
bool isDialogMessage(os::Window* dialog, const os::Message& message);

// The control with that identifier; null when the dialog has none.
Control* item(os::Window* dialog, int id);

// Combo boxes. Changing the selection from the program sends no notification.
// Appends an entry; its index, or -1 when there is no such combo box.
int addComboString(os::Window* dialog, int id, std::string_view text);
// Selects an entry (-1 clears the selection); false when the index is out of range.
bool setComboSelection(os::Window* dialog, int id, int index);
// The selected index, -1 when nothing is selected or there is no such combo box.
int comboSelection(os::Window* dialog, int id);
int comboCount(os::Window* dialog, int id);
std::string comboText(os::Window* dialog, int id, int index);

// Check boxes. Setting the check from the program sends no notification.
void setCheck(os::Window* dialog, int id, bool checked);
bool isChecked(os::Window* dialog, int id);

// The template font's average character width and height in pixels: a horizontal dialog unit is
// x / 4 pixels, a vertical one y / 8.
struct BaseUnits {
    int x = 0, y = 0;
};
BaseUnits baseUnits(os::Window* dialog);

}  // namespace dialog
