#pragma once
// The setup dialog shown before anything else: resolution, colour depth, full screen or a
// window, sound on or off. "GO!" goes on with the choices, "Abort" or closing the dialog ends
// the program.
//
//   if (!SetupDialog::run(demo.width, demo.height, demo.bpp, demo.windowed, demo.noSound))
//       return SetupDialog::failed ? 1 : 0;

#include <array>
#include <cstdint>

namespace os {
struct Window;
}
namespace dialog {
struct Control;
}

struct Resolution {
    int width = 0;
    int height = 0;
};

// The resolution list, by position; row 0 is "Default" (0 × 0).
extern const std::array<Resolution, 7> resolutionTable;

class SetupDialog {
  public:
    // Shows the dialog and waits in its own message loop. The outputs start as 0, 0, 0, windowed,
    // sound on; true after "GO!", false after "Abort", when the dialog was closed or when it
    // could not be shown (that error has been reported).
    static bool run(int& width, int& height, int& bpp, bool& windowed, bool& noSound);

    // A command from control `id` with its notification `code`.
    static void onCommand(int id, int code, dialog::Control* control, os::Window* dialogWindow);

    // 0 while the dialog runs, 1 after "GO!", 2 after "Abort".
    static int result;
    // The last run() could not show the dialog: start-up failed rather than was abandoned.
    static bool failed;

  private:
    friend std::intptr_t setupDialogProc(os::Window*, unsigned, std::uintptr_t, std::intptr_t);

    // The outputs given to run(), while the dialog is shown.
    static int* width;
    static int* height;
    static int* bpp;
    static bool* windowed;
    static bool* noSound;
};

std::intptr_t setupDialogProc(os::Window* dialogWindow, unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam);
