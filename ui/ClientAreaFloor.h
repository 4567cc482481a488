#pragma once

#include <wx/gdicmn.h>

class wxFrame;

// Keeps a top-level window's client area at least a given size on every window system. Under
// X11 the window manager draws its title bar around the size a program asks for; under Wayland
// GTK draws the title bar and the shadow itself, inside that size, and learns how much they take
// only once the window is shown. So the floor is checked each time the window's size changes: a
// client area smaller than the floor grows to it, and the window's minimum size follows what the
// decorations and the status bar take, so a user cannot shrink the client area below the floor.
// A window whose client area already holds the floor keeps its size.
namespace ClientAreaFloor {

// Holds `window`'s client area at `floor` or larger from now on.
void install(wxFrame& window, wxSize floor);

} // namespace ClientAreaFloor
