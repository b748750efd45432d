// Message boxes through the toolkit, once it has the display (see os::setMessageBoxProvider).

#include <gtk/gtk.h>

#include <algorithm>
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

constexpr int kLineCharacters = 60;

// Whether some word is longer than a line (a long file name has no blanks).
bool hasOverlongWord(const std::string& text) {
    int run = 0;
    for (char c : text) {
        run = (c == ' ' || c == '\n' || c == '\t') ? 0 : run + 1;
        if (run > kLineCharacters) {
            return true;
        }
    }
    return false;
}

// The text in a label that wraps and scrolls when it is taller than the screen leaves room for,
// so the box and its buttons stay on the screen.
void putText(GtkWidget* box, const std::string& text) {
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList* ownLabels = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = ownLabels; child; child = child->next) {
        gtk_widget_hide(GTK_WIDGET(child->data));
    }
    g_list_free(ownLabels);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Words where it can, but a text with a word longer than a line is broken anywhere: Pango's
    // fallback from words to characters costs seconds on a word of a few thousand characters.
    gtk_label_set_line_wrap_mode(GTK_LABEL(label),
                                 hasOverlongWord(text) ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD);
    gtk_label_set_max_width_chars(GTK_LABEL(label), kLineCharacters);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);

    GdkRectangle screen{0, 0, 640, 480};
    GdkDisplay* display = gtk_widget_get_display(box);
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(display)
                                  ? gdk_display_get_primary_monitor(display)
                                  : gdk_display_get_monitor(display, 0)) {
        gdk_monitor_get_workarea(monitor, &screen);
    }
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
    // Room for the title bar, the margins and the buttons below the text.
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller),
                                               std::max(screen.height - 200, 60));
    gtk_scrolled_window_set_max_content_width(GTK_SCROLLED_WINDOW(scroller),
                                              std::max(screen.width - 100, 100));
    gtk_container_add(GTK_CONTAINER(scroller), label);
    gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);
    gtk_widget_show_all(scroller);
}

bool showToolkitMessageBox(std::string_view text, std::string_view caption, os::Buttons buttons,
                           os::Icon icon, os::Answer& answer) {
    const bool yesNo = buttons == os::Buttons::YesNo;
    // The dialog's own label stays empty (and hidden); the text goes in the one putText makes.
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL,
                               icon == os::Icon::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_OTHER,
                               yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, nullptr);
    if (!box) {
        return false;
    }
    putText(box, validUtf8(text));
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
