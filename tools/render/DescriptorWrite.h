#pragma once

#include "OutputTarget.h"

#include <cstddef>

// Writes all size bytes to fd, resuming after partial writes and interruptions. Throws
// std::runtime_error naming target when the system refuses, and StopRequested when SIGINT or
// SIGTERM arrived, so that a reader that stopped reading does not keep Ctrl-C waiting.
void writeAllTo(int fd, const void* data, std::size_t size, const OutputTarget& target);
