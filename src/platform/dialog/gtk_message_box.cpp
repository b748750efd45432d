// Message boxes through the toolkit, once it has the display (see os::setMessageBoxProvider).

#include <gtk/gtk.h>

#include <string>

#include "platform/dialog/gtk_events.h"
#include "platform/dialog/gtk_message_box.h"

namespace dialog::detail {

namespace {

// The toolkit wants UTF-8; script texts are bytes of any kind.
std::string validUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

bool showToolkitMessageBox(std::string_view text, std::string_view caption, os::Buttons buttons,
                           os::Icon icon, os::Answer& answer) {
    const bool yesNo = buttons == os::Buttons::YesNo;
    GtkWidget* box = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL,
        icon == os::Icon::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_OTHER,
        yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", validUtf8(text).c_str());
    if (!box) {
        return false;
    }
    gtk_window_set_title(GTK_WINDOW(box), validUtf8(caption).c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(box), yesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    runPendingEvents();
    // Closing a Yes/No box without a choice answers No.
    answer = !yesNo                         ? os::Answer::Ok
             : response == GTK_RESPONSE_YES ? os::Answer::Yes
                                            : os::Answer::No;
    return true;
}

}  // namespace

void useToolkitMessageBoxes() {
    os::setMessageBoxProvider(showToolkitMessageBox);
}

}  // namespace dialog::detail
