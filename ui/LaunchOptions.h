#pragma once

#include <optional>
#include <ostream>

// The few options the synthesizer answers before it opens its window: --help and --version
// print and end the program, so neither needs a display. Any other argument goes on to the
// toolkit, which reads its own (such as --display).
//
// Returns the exit status when the program should end here, or nothing to open the window.
std::optional<int> answerLaunchOptions(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err);
