#pragma once

#include <string>

// The one temporary file a signal that ends the process removes first: a replacement being
// written registers its hidden name, and a program that handles such signals calls
// removeRegistered() from its handler. A program that handles none leaves it to the file's
// own clean-up on every other way out.
namespace SignalCleanup {
// Registers path; one path at a time. Call with the catchable signals blocked, so that no
// handler sees half a name.
void removeOnSignal(const std::string& path);
// Forgets the registered path.
void keepOnSignal();
// Removes the registered path, if any. Async-signal-safe.
void removeRegistered();
} // namespace SignalCleanup
