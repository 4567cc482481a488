#pragma once

#include <vector>

class wxWindow;

// Keyboard focus in reading order: Tab moves to the next control, Shift+Tab to the previous
// one, top to bottom and, on one line, left to right, wrapping at the ends. The window's
// children stay in the order they were made (which groups them by kind, not by place); the
// keys are taken before the toolkit's own navigation would follow that order. The focused
// control shows the toolkit's own focus ring.
namespace ReadingOrderFocus {

// `controls` sorted by their places in the window: by top edge, then by left edge.
std::vector<wxWindow*> sorted(std::vector<wxWindow*> controls);

// Makes Tab and Shift+Tab in `window` walk `controls` (its descendants) in reading order.
void install(wxWindow& window, std::vector<wxWindow*> controls);

} // namespace ReadingOrderFocus
