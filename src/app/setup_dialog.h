#pragma once
// The setup dialog shown before anything else: resolution, colour depth, full screen or a
// window, sound on or off. "GO!" goes on with the choices, "Abort" or closing the dialog ends
// the program.
//
//   SetupDialog setup;
//   if (!setup.run(demo.width, demo.height, demo.bpp, demo.windowed, demo.noSound))
//       return setup.failed ? 1 : 0;

#include <array>
#include <cstdint>

namespace os {
struct Window;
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
    bool run(int& width, int& height, int& bpp, bool& windowed, bool& noSound);

    // 0 while the dialog runs, 1 after "GO!", 2 after "Abort".
    int result = 0;
    // The last run() could not show the dialog: start-up failed rather than was abandoned.
    bool failed = false;

  private:
    // The dialog procedure: finds its SetupDialog in the dialog's user data, which the first
    // message, kMessageInitDialog, brings and sets.
    static std::intptr_t procedure(os::Window* dialogWindow, unsigned message,
                                   std::uintptr_t wParam, std::intptr_t lParam);
    void onInit(os::Window* dialogWindow);
    // A command from control `id` with its notification `code`.
    void onCommand(int id, int code, os::Window* dialogWindow);

    // The outputs given to run(), while the dialog is shown.
    int* width = nullptr;
    int* height = nullptr;
    int* bpp = nullptr;
    bool* windowed = nullptr;
    bool* noSound = nullptr;
};
