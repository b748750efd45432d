// Dialogs on the desktop with GTK 3: a fixed layout in a toplevel window, the template's font
// through fontconfig, and the controls' signals turned into the old notifications.

#include <gtk/gtk.h>

#include "platform/dialog/gtk_message_box.h"

#include "platform/dialog/dialog_state.h"
#include "platform/dialog/gtk_events.h"

namespace dialog {

namespace {

// Puts a dialog template on screen as GTK widgets and turns what the user does into posted
// messages. build creates a hidden window with one widget for each control record; show, hide and
// destroy then act on that window. User changes arrive through signal callbacks, which write the
// new state into the Control before they notify. Changes from the program go the other way, from
// Control to widget, with that callback blocked. makeToolkitBackend has to succeed first, since it
// opens the display. The name below must match the selectors in installStyle.
constexpr const char* kWidgetName = "nuppeliko-dialog";

// The old dialog faces have no fontconfig alias of their own; they were drawn to the metrics of
// the faces named after them, which fontconfig maps to an installed metric-compatible face.
std::string familyList(const std::string& name) {
    // The asked-for face stays first and the others are fallbacks: "MS Shell Dlg" becomes "MS
    // Shell Dlg,Microsoft Sans Serif,Arial". Both Pango and installStyle rely on the comma as
    // separator.
    if (name == "MS Sans Serif" || name == "MS Shell Dlg" || name == "MS Shell Dlg 2") {
        return name + ",Microsoft Sans Serif,Arial";
    }
    return name;
}

// Template texts are bytes in the old Western code page unless they are already UTF-8.
std::string utf8(const std::string& text) {
    // Pure ASCII passes this test too, so most plain texts return unchanged.
    if (g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    // Byte 0xE4, for example, becomes the two bytes 0xC3 0xA4. When the conversion fails the
    // result is null, which ends as an empty text; g_free accepts null.
    gchar* converted =
        g_convert_with_fallback(text.c_str(), static_cast<gssize>(text.size()), "UTF-8",
                                "WINDOWS-1252", "?", nullptr, nullptr, nullptr);
    std::string result = converted ? converted : "";
    g_free(converted);
    return result;
}

// The flush sends requests still buffered for the display, so a window appears or vanishes even if
// the program does not pump again for a while.
void drainEvents() {
    detail::runPendingEvents();
    gdk_display_flush(gdk_display_get_default());
}

// The old dialog manager's sizes: the average width of the 52 letters, rounded, and the
// font's full height.
BaseUnits measure(GtkWidget* widget, PangoFontDescription* font) {
    PangoContext* context = gtk_widget_create_pango_context(widget);
    pango_context_set_font_description(context, font);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // The height comes from the font's ascent plus descent, in Pango units that PANGO_PIXELS
    // rounds to pixels. The layout's height stands in only when the metrics give nothing.
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
    const int fontHeight = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) +
                                        pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    g_object_unref(context);
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. 312
    // pixels give 12, then 13 / 2 = 6; 338 pixels give 13, then 14 / 2 = 7.
    return BaseUnits{(width / 26 + 1) / 2, fontHeight > 0 ? fontHeight : height};
}

// Our dialogs are laid out in the old units: the theme's generous padding would push controls
// over each other, so it is trimmed for them only.
void installStyle(const std::string& families, int points) {
    // The provider applies to the whole screen, so one is enough; without this guard each new
    // dialog would add another.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::string quoted;
    // Each family needs its own quotes, because one pair around the whole list would name a single
    // family. "A,B" becomes "A", "B". The last name has no comma after it, so end is set to the
    // size and start then passes it, which ends the loop.
    for (std::size_t start = 0; start <= families.size();) {
        std::size_t end = families.find(',', start);
        if (end == std::string::npos) {
            end = families.size();
        }
        quoted += (quoted.empty() ? "\"" : ", \"") + families.substr(start, end - start) + "\"";
        start = end + 1;
    }
    const std::string css =
        "#nuppeliko-dialog, #nuppeliko-dialog * { font-family: " + quoted +
        "; font-size: " + std::to_string(points) +
        "pt; }\n"
        "#nuppeliko-dialog button { min-height: 0; min-width: 0; padding: 1px 4px; }\n"
        "#nuppeliko-dialog combobox button { padding: 0 2px 0 4px; }\n"
        "#nuppeliko-dialog combobox arrow { min-width: 12px; min-height: 12px; }\n"
        "#nuppeliko-dialog checkbutton { padding: 0; min-height: 0; }\n"
        "#nuppeliko-dialog check { min-width: 13px; min-height: 13px; margin: 0 4px 0 0; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

GdkPixbuf* decodeImage(std::span<const std::uint8_t> bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
    // The loader must be closed before it is released, even after a failed write. Closing also
    // reports data that stops too early, so both results count.
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) {
        // The loader owns the pixbuf, so a reference is taken before the loader goes. The caller
        // must release it.
        g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return pixbuf;
}

// The last argument is the os::Window given when the signal was connected, not the GTK widget.
// Returning TRUE keeps GTK from destroying the window by default.
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer window) {
    os::postMessage(static_cast<os::Window*>(window), os::kMessageClose, 0, 0);
    return TRUE;  // the dialog procedure decides what closing means
}

void onComboChanged(GtkComboBox* combo, gpointer data) {
    auto* control = static_cast<Control*>(data);
    // Stored before the notification, so a procedure that asks for the selection gets the new one;
    // -1 means no entry is active.
    control->selection = gtk_combo_box_get_active(combo);
    detail::notify(*control, kComboSelectionChange);
}

void onToggled(GtkToggleButton* button, gpointer data) {
    auto* control = static_cast<Control*>(data);
    control->checked = gtk_toggle_button_get_active(button);
    detail::notify(*control, kButtonClicked);
}

void onClicked(GtkButton*, gpointer data) {
    detail::notify(*static_cast<Control*>(data), kButtonClicked);
}

class GtkBackend : public detail::Backend {
  public:
    // Expects dialog.controls to hold one record for each template control, in the same order, as
    // the two are paired by index. On failure the half-built window stays in dialog.widget, where
    // destroy can find it.
    bool build(detail::Dialog& dialog, const DialogTemplate& t, ImageLookup images,
               std::string& error) override {
        const std::string families = familyList(t.fontName);
        installStyle(families, t.fontPoints);
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        dialog.widget = window;
        gtk_widget_set_name(window, kWidgetName);
        gtk_window_set_title(GTK_WINDOW(window), utf8(t.caption).c_str());
        gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_position(GTK_WINDOW(window),
                                t.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
        g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), dialog.window);

        PangoFontDescription* font = pango_font_description_from_string(
            (families + " " + std::to_string(t.fontPoints)).c_str());
        dialog.units = measure(window, font);
        pango_font_description_free(font);
        const BaseUnits u = dialog.units;
        // Dialog units to pixels, rounded to nearest for the non-negative values of a layout. With
        // base units 6 and 13, a width of 51 gives (306 + 2) / 4 = 77 and a height of 14 gives
        // (182 + 4) / 8 = 23.
        auto px = [u](int units) { return (units * u.x + 2) / 4; };
        auto py = [u](int units) { return (units * u.y + 4) / 8; };

        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, px(t.width), py(t.height));
        gtk_container_add(GTK_CONTAINER(window), fixed);
        GList* focusChain = nullptr;
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            const ControlTemplate& c = t.controls[i];
            Control& control = *dialog.controls[i];
            GtkWidget* widget = makeWidget(c, control, images, error);
            if (!widget) {
                // Frees only the list nodes; the widgets in it already belong to the fixed
                // container.
                g_list_free(focusChain);
                return false;
            }
            control.widget = widget;
            if (c.kind != ControlKind::Picture) {
                // A combo box is as tall as its font makes it; its template height is the list's.
                gtk_widget_set_size_request(widget, px(c.width),
                                            c.kind == ControlKind::ComboBox ? -1 : py(c.height));
            }
            gtk_fixed_put(GTK_FIXED(fixed), widget, px(c.x), py(c.y));
            // A combo box takes the keyboard through a button inside it, so it is admitted by kind
            // and not by its own focus flag.
            if (gtk_widget_get_can_focus(widget) || c.kind == ControlKind::ComboBox) {
                focusChain = g_list_append(focusChain, widget);
            }
        }
        // Tab follows the template's order, as the old dialog manager did, not the layout's.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_list_free(focusChain);
        // Shows the container and its children but not the toplevel, so the dialog stays hidden
        // until show.
        gtk_widget_show_all(fixed);
        return true;
    }

    void show(detail::Dialog& dialog) override {
        // A dialog frame: a title with the window menu and the close button, nothing to resize.
        gtk_widget_realize(GTK_WIDGET(dialog.widget));
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog.widget));
        // The GDK window exists only once the widget is realized, and the hints are set before it
        // is presented. Without GDK_FUNC_ALL the mask lists what is allowed, so resizing,
        // minimizing and maximizing are left out.
        gdk_window_set_functions(window, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
        gtk_window_present(GTK_WINDOW(dialog.widget));
        drainEvents();
    }

    void hide(detail::Dialog& dialog) override {
        gtk_widget_hide(GTK_WIDGET(dialog.widget));
        drainEvents();
    }

    void destroy(detail::Dialog& dialog) override {
        // Clearing the pointer makes a second call harmless. The toplevel takes its children with
        // it, so the widget pointers in the dialog's controls must not be used afterwards.
        if (dialog.widget) {
            gtk_widget_destroy(GTK_WIDGET(dialog.widget));
            dialog.widget = nullptr;
            drainEvents();
        }
    }

    void addComboString(Control& control, const std::string& text) override {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(control.widget), utf8(text).c_str());
    }

    void setComboSelection(Control& control) override {
        // Without the block, GTK would emit "changed" for the program's own selection and a
        // notification would be posted. Function and data must both match those given at
        // connection, or the handler is not found.
        g_signal_handlers_block_by_func(control.widget, gpointer(onComboChanged), &control);
        gtk_combo_box_set_active(GTK_COMBO_BOX(control.widget), control.selection);
        g_signal_handlers_unblock_by_func(control.widget, gpointer(onComboChanged), &control);
    }

    void setCheck(Control& control) override {
        // Setting a different state emits "toggled", so the handler is blocked here for the same
        // reason as in setComboSelection.
        g_signal_handlers_block_by_func(control.widget, gpointer(onToggled), &control);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.widget), control.checked);
        g_signal_handlers_unblock_by_func(control.widget, gpointer(onToggled), &control);
    }

    void setFocus(Control& control) override { gtk_widget_grab_focus(GTK_WIDGET(control.widget)); }

    // The signal callbacks can run inside this call, and their notifications are posted from
    // there.
    void pump() override { detail::runPendingEvents(); }

  private:
    // Returns a new widget that the caller must put into a container, which takes ownership. Only
    // a picture sets the error; a null image lookup counts as a missing image.
    static GtkWidget* makeWidget(const ControlTemplate& c, Control& control, ImageLookup images,
                                 std::string& error) {
        const std::string text = utf8(c.text);
        switch (c.kind) {
            case ControlKind::Picture: {
                GdkPixbuf* pixbuf = images ? decodeImage(images(c.image)) : nullptr;
                if (!pixbuf) {
                    error =
                        "image resource " + std::to_string(c.image) + " is missing or unreadable";
                    return nullptr;
                }
                GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
                // The image widget holds its own reference, so the one from decodeImage is given
                // back.
                g_object_unref(pixbuf);
                return image;
            }
            case ControlKind::Label: {
                GtkWidget* label = gtk_label_new(text.c_str());
                // GTK centres a label's text in its area by default; the template's position is
                // meant for the top left corner.
                gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
                gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
                return label;
            }
            case ControlKind::ComboBox: {
                GtkWidget* combo = gtk_combo_box_text_new();
                // The handler keeps the record's address. Records are held by unique_ptr, so the
                // address stays valid if the vector grows, but a record must outlive its widget.
                g_signal_connect(combo, "changed", G_CALLBACK(onComboChanged), &control);
                return combo;
            }
            case ControlKind::CheckBox: {
                GtkWidget* check = gtk_check_button_new_with_label(text.c_str());
                g_signal_connect(check, "toggled", G_CALLBACK(onToggled), &control);
                return check;
            }
            case ControlKind::PushButton: {
                GtkWidget* button = gtk_button_new_with_label(text.c_str());
                g_signal_connect(button, "clicked", G_CALLBACK(onClicked), &control);
                return button;
            }
        }
        return nullptr;
    }
};

}  // namespace

namespace detail {
std::unique_ptr<Backend> makeToolkitBackend(std::string& error) {
    // The toolkit would otherwise switch the C library to the user's locale, and script numbers
    // such as 0.5 would stop reading right where the decimal separator is a comma.
    gtk_disable_setlocale();
    // A name that is already set is kept. This comes before initialization, when GTK reads it.
    if (!g_get_prgname()) {
        g_set_prgname("nuppeliko");
    }
    // Unlike gtk_init, this returns false when there is no display instead of ending the program,
    // so the caller gets a reason.
    if (!gtk_init_check(nullptr, nullptr)) {
        error = "the dialog toolkit cannot open the display";
        return nullptr;
    }
    // Done only after the display is open, since the toolkit's message boxes need it.
    useToolkitMessageBoxes();
    return std::make_unique<GtkBackend>();
}
}  // namespace detail

}  // namespace dialog
