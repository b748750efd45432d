// The setup dialog on the headless dialog service: a scripted user makes the choices while
// SetupDialog::run waits in its message loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/setup_dialog.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/user.h"
#include "platform/os/window.h"
#include "support/headless.h"

namespace {

using dialog::UserStep;

// Makes a step to be run later, while the dialog waits for input. The id and index are captured by
// value because these parameters are gone by then.
UserStep select(int id, int index) {
    return [=](os::Window* d) { dialog::userSelect(d, id, index); };
}
UserStep click(int id) {
    return [=](os::Window* d) { dialog::userClick(d, id); };
}
UserStep closeIt() {
    return [](os::Window* d) { dialog::userClose(d); };
}

// The ids have to match the controls of the real dialog. A click on an id that does not exist
// queues nothing, so a wrong number here would show up as a choice that had no effect.
constexpr int kGo = 1001, kWindowed = 1002, kResolution = 1010, kAbort = 1011, kDepth = 1012,
              kNoSound = 1014;

struct Choices {
    // Each of these is 0 when its list stands on "Default".
    int width, height, bpp;
    bool windowed, noSound;
    bool operator==(const Choices&) const = default;
};

// Lets a failed comparison print readable values: {800, 600, 24, false, true} comes out as
// "800x600x24 no sound". It sits in the same namespace as Choices so that the test library can
// find it.
std::ostream& operator<<(std::ostream& out, const Choices& c) {
    return out << c.width << "x" << c.height << "x" << c.bpp << (c.windowed ? " windowed" : "")
               << (c.noSound ? " no sound" : "");
}

struct Outcome {
    // What run returned; `result` is the dialog's own record of how it ended.
    bool started;
    int result;
    Choices choices;
};

// Runs the dialog with outputs that hold junk, which the dialog must reset.
Outcome runWith(std::vector<UserStep> steps) {
    testing_support::startHeadlessPlatform();
    // The steps must be in place before run is called, since run does not return until the dialog
    // has ended.
    dialog::setHeadlessUser(std::move(steps));
    // Each value differs from what an untouched dialog gives, {0, 0, 0, true, false}, so an output
    // that was never written cannot pass for a reset one.
    Choices c{-1, -2, -3, false, true};
    SetupDialog setup;
    const bool started = setup.run(c.width, c.height, c.bpp, c.windowed, c.noSound);
    // The choices are copied only now, after run has written them.
    return {started, setup.result, c};
}

struct Case {
    const char* name;
    std::vector<UserStep> steps;
    int result;  // 1 "GO!", 2 "Abort", 0 closed
    Choices expected;
};

TEST(SetupDialog, ChoicesReachTheOutputs) {
    // The steps pick by row: resolution 4 is 1280x1024 and depth 2 is 24 bits. Going back to row 0
    // must clear a choice made before, and a box clicked twice must end as it began.
    const std::vector<Case> cases = {
        {"GO! at once", {click(kGo)}, 1, {0, 0, 0, true, false}},
        {"1280x1024", {select(kResolution, 4), click(kGo)}, 1, {1280, 1024, 0, true, false}},
        {"1280x1024 then Default",
         {select(kResolution, 4), select(kResolution, 0), click(kGo)},
         1,
         {0, 0, 0, true, false}},
        {"last row", {select(kResolution, 6), click(kGo)}, 1, {1600, 1200, 0, true, false}},
        {"depth 16", {select(kDepth, 1), click(kGo)}, 1, {0, 0, 16, true, false}},
        {"depth 24", {select(kDepth, 2), click(kGo)}, 1, {0, 0, 24, true, false}},
        {"depth 32 then Default",
         {select(kDepth, 3), select(kDepth, 0), click(kGo)},
         1,
         {0, 0, 0, true, false}},
        {"untick Windowed", {click(kWindowed), click(kGo)}, 1, {0, 0, 0, false, false}},
        {"Windowed twice",
         {click(kWindowed), click(kWindowed), click(kGo)},
         1,
         {0, 0, 0, true, false}},
        {"No sound", {click(kNoSound), click(kGo)}, 1, {0, 0, 0, true, true}},
        {"everything",
         {select(kResolution, 2), select(kDepth, 2), click(kWindowed), click(kNoSound), click(kGo)},
         1,
         {800, 600, 24, false, true}},
        // Abort keeps what was chosen, but the program ends on it.
        {"Abort", {select(kResolution, 1), click(kAbort)}, 2, {640, 480, 0, true, false}},
        {"closed", {closeIt()}, 0, {0, 0, 0, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = runWith(c.steps);
        // Only "GO!" lets the program start. Aborting and closing both return false and are told
        // apart by `result`, 2 against 0.
        EXPECT_EQ(run.started, c.result == 1);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.choices, c.expected);
        os::Message left;
        // A message left behind, such as one that ends the loop, could be met by the next dialog's
        // loop, as the cases share one queue.
        EXPECT_FALSE(os::peekMessage(left)) << "the loop left message " << left.id;
    }
}

TEST(SetupDialog, InitFillsTheListsAndTheBoxesFollowTheOutputs) {
    std::vector<std::string> resolutions, depths;
    // The starting values all differ from the expected ones, so the checks fail if the steps never
    // ran. -2 is used because -1 already means that nothing is selected.
    int selectedResolution = -2, selectedDepth = -2;
    bool windowedBox = false, noSoundBox = true, windowedAfterClick = true;
    // The lambdas look at the dialog while run is waiting, which is the only time its controls can
    // be read. Capturing by reference works because runWith returns before these locals go.
    Outcome run = runWith({
        [&](os::Window* d) {
            for (int i = 0; i < dialog::comboCount(d, kResolution); ++i) {
                resolutions.push_back(dialog::comboText(d, kResolution, i));
            }
            for (int i = 0; i < dialog::comboCount(d, kDepth); ++i) {
                depths.push_back(dialog::comboText(d, kDepth, i));
            }
            selectedResolution = dialog::comboSelection(d, kResolution);
            selectedDepth = dialog::comboSelection(d, kDepth);
            windowedBox = dialog::isChecked(d, kWindowed);
            noSoundBox = dialog::isChecked(d, kNoSound);
        },
        click(kWindowed),
        [&](os::Window* d) { windowedAfterClick = dialog::isChecked(d, kWindowed); },
        click(kGo),
    });
    // The order matters as much as the texts, because the choices are made by row number: row 6,
    // for instance, has to be 1600x1200.
    EXPECT_EQ(resolutions, (std::vector<std::string>{"Default", "640x480", "800x600", "1024x768",
                                                     "1280x1024", "1600x1024", "1600x1200"}));
    EXPECT_EQ(depths, (std::vector<std::string>{"Default", "16", "24", "32"}));
    EXPECT_EQ(selectedResolution, 0);
    EXPECT_EQ(selectedDepth, 0);
    EXPECT_TRUE(windowedBox);
    EXPECT_FALSE(noSoundBox);
    // The box toggled itself and the output followed it once.
    EXPECT_FALSE(windowedAfterClick);
    EXPECT_TRUE(run.started);
    // The box and the output are two separate states. One click must change both exactly once; a
    // second toggle would bring either back to true.
    EXPECT_FALSE(run.choices.windowed);
}

}  // namespace
