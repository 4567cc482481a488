#pragma once

#include <chrono>
#include <functional>
#include <optional>

// Runs call on a thread of its own and waits for its result until deadline. A library call that
// joins a callback thread which never ends (PortAudio's stream abort after the sound server
// died) would otherwise hold the caller for ever. Returns nothing when the deadline passed
// first; the call is then left to finish, or not, on its own thread, and must reach nothing
// that the caller may destroy.
std::optional<int> callBefore(std::chrono::steady_clock::time_point deadline,
                              std::function<int()> call);
