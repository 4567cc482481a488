#include "ui/ClientAreaFloor.h"

#include <wx/frame.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <memory>

namespace {

// Under Wayland GTK draws the title bar and the shadow itself, inside the window's size.
bool decorationsInside(wxFrame& window) {
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(window.GetHandle()));
#else
    static_cast<void>(window);
    return false;
#endif
}

class Floor {
  public:
    Floor(wxFrame& window, wxSize floor)
        : window(window), floor(floor), inside(decorationsInside(window)) {}

    void hold() {
        const wxSize client = window.GetClientSize();
        if (!settled && (client.x < floor.x || client.y < floor.y)) {
            window.SetClientSize(std::max(client.x, floor.x), std::max(client.y, floor.y));
            return;
        }
        if (!window.IsShownOnScreen()) return;
        settled = true;
        // The minimum set before the window showed knew nothing of decorations drawn inside it;
        // now the toolkit does. (Under X11 the minimum stands: changed while the window manager's
        // frame is still being measured, it could resize the window.)
        if (!inside) return;
        const wxSize minimum = floor + (window.GetSize() - client);
        if (window.GetMinSize() != minimum) window.SetMinSize(minimum);
    }

  private:
    wxFrame& window;
    const wxSize floor;
    const bool inside;
    bool settled = false;
};

} // namespace

void ClientAreaFloor::install(wxFrame& window, wxSize floor) {
    window.SetMinClientSize(floor);
    auto held = std::make_shared<Floor>(window, floor);
    window.Bind(wxEVT_SIZE, [held](wxSizeEvent& event) {
        event.Skip();
        held->hold();
    });
    held->hold();
}
