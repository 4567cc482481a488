#pragma once

#include "ui/startup/LaunchOptions.h"

#include <iostream>
#include <ostream>

class SynthFrame;

// What the command line asks the window to open with: the user's sound file, a sound that a
// restart after a lost stream hands over, and the device row to select.
struct LaunchSound {
    LaunchRequest request;

    // Selects the row named deviceName when the list has it, else says on err and in the
    // status bar that the row is not there; without deviceName, the row the user chose last
    // (SynthFrame::selectRememberedDevice); then loads the restored sound and the user's sound
    // file; a file that cannot be loaded is told in the window's box and changes nothing. The
    // restored sound's file is removed once loaded: the program that restarted this one waits
    // for that.
    void applyTo(SynthFrame& frame, std::ostream& err = std::cerr) const;
};
