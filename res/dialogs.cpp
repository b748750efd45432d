// The dialog templates, in dialog units.

#include "res/resources.h"

namespace res {

namespace {

using dialog::ControlKind;
using dialog::kNoIdentifier;

// A combo box's height covers its opened list, as in Windows dialog resources, so it may run past
// the dialog's bottom edge: the first ends at 154 + 126 = 280 although the dialog is 193 high. The
// picture names its bitmap by number and gives no size here. Captions and the picture carry
// kNoIdentifier, while the controls a user operates have numbers, which must stay distinct within
// the template.
const dialog::DialogTemplate setupDialog{
    .width = 296,
    .height = 193,
    .centred = true,
    .caption = "Quillotra KAPLO",
    .fontName = "MS Sans Serif",
    .fontPoints = 8,
    .controls =
        {
            {.id = kNoIdentifier,
             .kind = ControlKind::Picture,
             .x = 7,
             .y = 7,
             .image = kTitleBitmap},
            {.id = kNoIdentifier,
             .kind = ControlKind::Label,
             .text = "Resolution",
             .x = 7,
             .y = 156,
             .width = 38,
             .height = 12},
            {.id = 1010,
             .kind = ControlKind::ComboBox,
             .x = 47,
             .y = 154,
             .width = 72,
             .height = 126,
             .verticalScroll = true},
            {.id = kNoIdentifier,
             .kind = ControlKind::Label,
             .text = "Bit depth",
             .x = 7,
             .y = 171,
             .width = 32,
             .height = 11},
            {.id = 1012,
             .kind = ControlKind::ComboBox,
             .x = 47,
             .y = 169,
             .width = 54,
             .height = 53,
             .verticalScroll = true},
            {.id = 1014,
             .kind = ControlKind::CheckBox,
             .text = "No sound",
             .x = 125,
             .y = 155,
             .width = 46,
             .height = 13},
            {.id = 1002,
             .kind = ControlKind::CheckBox,
             .text = "Windowed",
             .x = 125,
             .y = 171,
             .width = 52,
             .height = 11},
            {.id = 1001,
             .kind = ControlKind::PushButton,
             .text = "GO!",
             .x = 182,
             .y = 156,
             .width = 57,
             .height = 29},
            {.id = 1011,
             .kind = ControlKind::PushButton,
             .text = "Abort",
             .x = 246,
             .y = 156,
             .width = 41,
             .height = 28},
        },
};

}  // namespace

// The result points at a constant with static storage, so it stays valid while the program runs
// and must not be freed or changed.
const dialog::DialogTemplate* dialogTemplate(int id) {
    // A further template needs its own branch here; 103 finds the setup dialog, while 112, a
    // bitmap's number, gives null.
    return id == kSetupDialog ? &setupDialog : nullptr;
}

}  // namespace res
