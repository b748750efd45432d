// Dialogs without a window system: the manager's control state is all there is, and the scripted
// headless user takes the place of a person.

#include <deque>

#include "platform/dialog/dialog_state.h"
#include "platform/dialog/user.h"

namespace dialog {

namespace {

std::deque<UserStep> steps;

class HeadlessBackend : public detail::Backend {
  public:
    bool build(detail::Dialog& dialog, const DialogTemplate& dialogTemplate, ImageLookup images,
               std::string& error) override {
        return detail::buildAsData(dialog, dialogTemplate, images, error);
    }
    void show(detail::Dialog&) override {}
    void hide(detail::Dialog&) override {}
    void destroy(detail::Dialog&) override {}
    void addComboString(Control&, const std::string&) override {}
    void setComboSelection(Control&) override {}
    void setCheck(Control&) override {}
    void setFocus(Control&) override {}

    void pump() override {
        detail::Dialog* shown = detail::firstVisibleDialog();
        if (!shown) {
            return;
        }
        if (!steps.empty()) {
            UserStep step = std::move(steps.front());
            steps.pop_front();
            step(shown->window);
        } else if (!shown->closedByUser) {
            shown->closedByUser = true;
            userClose(shown->window);
        }
    }
};

}  // namespace

void setHeadlessUser(std::vector<UserStep> newSteps) {
    steps.assign(newSteps.begin(), newSteps.end());
}

namespace detail {

bool buildAsData(Dialog& dialog, const DialogTemplate& dialogTemplate, ImageLookup images,
                 std::string& error) {
    for (const auto& c : dialogTemplate.controls) {
        if (c.kind == ControlKind::Picture && (!images || images(c.image).empty())) {
            error = "image resource " + std::to_string(c.image) + " is missing";
            return false;
        }
    }
    // The old system's units for an 8-point sans serif at 96 dots per inch.
    dialog.units = BaseUnits{6, 13};
    return true;
}

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace detail

}  // namespace dialog
