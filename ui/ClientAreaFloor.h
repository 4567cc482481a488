#pragma once

#include <wx/gdicmn.h>

class wxFrame;

// Keeps a frame's client area at least a given size on every window system. Under X11 the window
// manager draws its title bar around the size a program asks for; under Wayland GTK draws the
// title bar and the shadow itself, inside that size, and learns how much they take only once the
// window shows. So until the window first shows with room enough, a client area smaller than the
// floor grows to it. The window's minimum size holds the floor from then on, so a user cannot
// make the client area smaller; where the decorations lie inside the window it follows what they
// take. A window whose client area holds the floor keeps its size.
namespace ClientAreaFloor {

// Holds `window`'s client area at `floor` or larger from now on.
void install(wxFrame& window, wxSize floor);

} // namespace ClientAreaFloor
