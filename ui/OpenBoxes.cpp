#include "ui/OpenBoxes.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

bool OpenBoxes::closeAll() {
    bool any = false;
    // The toolkit's own modal dialogs, the choosers among them, run its loop.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            any = true;
        }
    }
    // Message boxes run GTK's dialog loop, menus GTK's menu: answered as GTK's close does.
    // Each held while the list is walked: an answer can destroy one.
    GList* windows = gtk_window_list_toplevels();
    g_list_foreach(windows, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(window)) continue;
        if (GTK_IS_DIALOG(window)) {
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
            any = true;
        } else if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
                   child != nullptr && GTK_IS_MENU(child)) {
            gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
            any = true;
        }
    }
    g_list_free_full(windows, g_object_unref);
    return any;
}

bool OpenBoxes::nested() {
    // The main loop's own turn runs one dispatch deep; a box's or a menu's loop runs inside the
    // handler that opened it, one deeper.
    return g_main_depth() > 1 || wxTheApp == nullptr || !wxTheApp->IsMainLoopRunning();
}
