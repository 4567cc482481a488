#pragma once

#include <optional>
#include <ostream>
#include <string>

// What the command line asks of the window: a sound to open with, a device row to select.
struct LaunchRequest {
    // Sound file to open with; empty for the start-up sound.
    std::string soundFile;
    // Name of the device-list row to select; empty for none.
    std::string deviceName;
};

// The few options the synthesizer answers before it opens its window: --help and --version
// print and end the program, so neither needs a display. Any other argument goes on to the
// toolkit, which reads its own (such as --display).
//
// Returns the exit status when the program should end here, or nothing to open the window;
// then request, when given, receives FILE and --device.
std::optional<int> answerLaunchOptions(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err, LaunchRequest* request = nullptr);
