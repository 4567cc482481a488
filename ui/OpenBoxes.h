#pragma once

// The boxes, choosers and menus open in front of the windows. Each runs a loop of its own, on the
// stack of whatever opened it: a window closed under one is deleted while the code that opened
// the box still uses it.
class OpenBoxes {
  public:
    // GUI thread. Answers every open box and chooser as its close button does (Cancel, No, or
    // OK where that is all it has) and closes every open menu, choosing nothing. Returns whether
    // any was open; their loops end once control returns to them.
    static bool closeAll();
    // GUI thread. Whether this runs inside such a loop, or before the application's main loop.
    static bool nested();
};
