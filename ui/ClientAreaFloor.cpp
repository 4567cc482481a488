#include "ClientAreaFloor.h"

#include <wx/toplevel.h>

#include <algorithm>

namespace {

void holdFloor(wxTopLevelWindow& window, wxSize floor) {
    const wxSize client = window.GetClientSize();
    // What the window takes besides its client area, as the toolkit knows it now.
    const wxSize around = window.GetSize() - client;
    const wxSize minimum = floor + around;
    if (window.GetMinSize() != minimum) window.SetMinSize(minimum);
    if (client.x < floor.x || client.y < floor.y) {
        window.SetClientSize(std::max(client.x, floor.x), std::max(client.y, floor.y));
    }
}

} // namespace

void ClientAreaFloor::install(wxTopLevelWindow& window, wxSize floor) {
    window.Bind(wxEVT_SIZE, [&window, floor](wxSizeEvent& event) {
        event.Skip();
        holdFloor(window, floor);
    });
    holdFloor(window, floor);
}
