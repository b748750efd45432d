// The dialog service headless: templates, the messages a dialog procedure receives, and the
// controls' state.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/user.h"
#include "platform/os/window.h"
#include "support/headless.h"

namespace {

// One call of the dialog procedure, without the window it was for.
struct Received {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
// Global because recordingProc is a plain function that is handed no pointer to the test. It must
// be emptied before each dialog is created, or messages of an earlier test would be counted.
std::vector<Received> received;

std::intptr_t recordingProc(os::Window*, unsigned message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    received.push_back({message, wParam, lParam});
    // Answers 1 to the init message and 0 to everything else, so a close request counts as not
    // handled and the dialog stays.
    return message == dialog::kMessageInitDialog;
}

const std::uint8_t kImage[] = {0x89, 'P', 'N', 'G'};
// An empty span is how this lookup says that an image does not exist. Only 7 is known, so a
// template asking for 8 makes creation fail. The returned span points into static data and stays
// valid.
std::span<const std::uint8_t> images(int id) {
    return id == 7 ? std::span<const std::uint8_t>(kImage) : std::span<const std::uint8_t>();
}

// One control of each kind the tests need: 10 is the list, 11 the check box, 12 the push button.
// The picture is given no id, and its image can be chosen to provoke a failure.
dialog::DialogTemplate smallTemplate(int image = 7) {
    using dialog::ControlKind;
    dialog::DialogTemplate t;
    t.width = 100;
    t.height = 50;
    t.caption = "test";
    t.fontName = "MS Sans Serif";
    t.controls = {
        {.kind = ControlKind::Picture, .image = image},
        {.id = 10, .kind = ControlKind::ComboBox, .width = 40, .height = 40},
        {.id = 11, .kind = ControlKind::CheckBox, .text = "box"},
        {.id = 12, .kind = ControlKind::PushButton, .text = "push"},
    };
    return t;
}

class DialogManager : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        // This has to come before createDialog, which calls the procedure with the init message
        // before it returns.
        received.clear();
        std::string error;
        window = dialog::createDialog(smallTemplate(), images, recordingProc, 42, error);
        ASSERT_NE(window, nullptr) << error;
    }
    void TearDown() override {
        // Null when creation failed or when the test has destroyed the dialog itself.
        if (window) {
            os::destroyWindow(window);
        }
        os::Message m;
        // The queue is not tied to one dialog, so whatever is left, including anything posted by
        // the destruction, is taken out before the next test.
        while (os::peekMessage(m)) {
        }
    }
    // Takes every queued message and gives it to the dialog manager.
    std::vector<unsigned> deliverQueued() {
        // isDialogMessage both decides whether a message is the dialog's and delivers it, so the
        // procedure has run by the time it returns true. The loop also takes messages that are
        // posted during delivery, and the ids come back in queue order.
        std::vector<unsigned> taken;
        os::Message m;
        while (os::peekMessage(m)) {
            taken.push_back(m.id);
            EXPECT_TRUE(dialog::isDialogMessage(window, m));
        }
        return taken;
    }
    os::Window* window = nullptr;
};

TEST_F(DialogManager, InitArrivesWhileCreatingAndProgramChangesAreSilent) {
    // No message has been taken from the queue yet, so the init message was delivered directly by
    // createDialog, with the 42 given there.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, dialog::kMessageInitDialog);
    EXPECT_EQ(received[0].lParam, 42);

    EXPECT_EQ(dialog::addComboString(window, 10, "a"), 0);
    EXPECT_EQ(dialog::addComboString(window, 10, "b"), 1);
    EXPECT_TRUE(dialog::setComboSelection(window, 10, 1));
    dialog::setCheck(window, 11, true);
    // Changes made by the program leave the queue empty and the record at one entry. Were they
    // announced like a user's, a procedure that sets its own controls would be answering itself.
    EXPECT_TRUE(deliverQueued().empty());
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(dialog::comboSelection(window, 10), 1);
    EXPECT_TRUE(dialog::isChecked(window, 11));
}

TEST_F(DialogManager, UserActionsArriveAsCommandsWithIdCodeAndControl) {
    dialog::addComboString(window, 10, "a");
    dialog::addComboString(window, 10, "b");
    // Drops the init message, so that the indexes below start at the first user action.
    received.clear();
    dialog::userSelect(window, 10, 1);
    dialog::userClick(window, 11);
    dialog::userClick(window, 12);
    dialog::userClose(window);
    // The user functions only queue their messages; the procedure sees them here, in the order of
    // the actions.
    EXPECT_EQ(deliverQueued(),
              (std::vector<unsigned>{dialog::kMessageCommand, dialog::kMessageCommand,
                                     dialog::kMessageCommand, os::kMessageClose}));
    ASSERT_EQ(received.size(), 4u);
    const auto control = [this](int id) {
        return reinterpret_cast<std::intptr_t>(dialog::item(window, id));
    };
    // The low 16 bits of wParam hold the control's id and the bits above them the notification
    // code. The shift binds tighter than the bitwise or, so no brackets are needed.
    EXPECT_EQ(received[0].wParam, 10u | dialog::kComboSelectionChange << 16);
    EXPECT_EQ(received[0].lParam, control(10));
    EXPECT_EQ(received[1].wParam, 11u | dialog::kButtonClicked << 16);
    EXPECT_EQ(received[1].lParam, control(11));
    // The click adds nothing in the upper half, so the whole value is just the id.
    EXPECT_EQ(received[2].wParam, 12u);
    EXPECT_EQ(received[3].message, os::kMessageClose);
    EXPECT_EQ(dialog::comboSelection(window, 10), 1);
    EXPECT_TRUE(dialog::isChecked(window, 11)) << "an automatic check box toggles itself";
    // This procedure does not handle closing, so the dialog is still there.
    EXPECT_NE(dialog::item(window, 10), nullptr);
}

TEST_F(DialogManager, EndingHidesAndDestroyingEndsIt) {
    dialog::showDialog(window);
    EXPECT_TRUE(dialog::isVisible(window));
    EXPECT_TRUE(dialog::endDialog(window, 3));
    // endDialog hides the window but keeps its controls; they go only with destroyWindow.
    EXPECT_FALSE(dialog::isVisible(window));
    EXPECT_NE(dialog::item(window, 12), nullptr) << "an ended dialog lives on";

    received.clear();
    // The pointer is kept to ask about a dialog that no longer exists: the lookups below must
    // answer null and false for it.
    os::Window* gone = window;
    ASSERT_TRUE(os::destroyWindow(window));
    // Keeps TearDown from destroying the same window a second time.
    window = nullptr;
    // The destroy message arrives during destroyWindow itself, without passing through the queue.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, os::kMessageDestroy);
    EXPECT_EQ(dialog::item(gone, 12), nullptr);
    EXPECT_FALSE(dialog::isDialogMessage(gone, os::Message{gone, dialog::kMessageCommand, 0, 0}));
}

TEST_F(DialogManager, BadIdentifiersAndIndexesAreRefused) {
    EXPECT_EQ(dialog::addComboString(window, 99, "x"), -1);
    EXPECT_EQ(dialog::addComboString(window, 11, "x"), -1) << "a check box is no list";
    // Even index 0 is out of range in an empty list, and the selection stays at -1, which stands
    // for none.
    EXPECT_FALSE(dialog::setComboSelection(window, 10, 0)) << "the list is empty";
    EXPECT_EQ(dialog::comboSelection(window, 10), -1);
    EXPECT_EQ(dialog::comboText(window, 10, 5), "");
    EXPECT_EQ(dialog::item(window, dialog::kNoIdentifier), nullptr);
    dialog::userSelect(window, 10, 0);  // nothing to pick
    dialog::userClick(window, 99);
    EXPECT_TRUE(deliverQueued().empty());
    EXPECT_FALSE(dialog::isDialogMessage(nullptr, os::Message{}));
    // A quit message belongs to no window, so the dialog must leave it to the surrounding loop.
    EXPECT_FALSE(dialog::isDialogMessage(window, os::Message{nullptr, os::kMessageQuit, 0, 0}));
}

TEST(DialogTemplates, APictureWithoutItsImageIsAnError) {
    testing_support::startHeadlessPlatform();
    received.clear();
    std::string error;
    EXPECT_EQ(dialog::createDialog(smallTemplate(8), images, recordingProc, 0, error), nullptr);
    EXPECT_EQ(error, "image resource 8 is missing");
    // The images are therefore looked up before the procedure is first called; no init message
    // goes out for a dialog that then fails.
    EXPECT_TRUE(received.empty()) << "no message reaches the procedure of a dialog not made";
    EXPECT_EQ(dialog::createDialog(smallTemplate(), images, nullptr, 0, error), nullptr);
}

}  // namespace
