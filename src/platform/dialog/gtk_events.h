#pragma once
// Private to the dialog service: letting the toolkit handle what it has queued.
//
//   gtk_widget_destroy(widget);
//   dialog::detail::runPendingEvents();

#include <gtk/gtk.h>

namespace dialog::detail {

// Handles every pending toolkit event and returns without waiting for more.
inline void runPendingEvents() {
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
}

}  // namespace dialog::detail
