#pragma once

#include <cstddef>

// Writes all size bytes of data to fd, resuming after partial writes and interrupted calls.
// Returns 0 when every byte is written, else the errno of the write that failed. stop, when
// given, is asked after every write or interruption: when it says so the writing ends there and
// the result is EINTR, so that a reader that stopped reading does not keep a signal waiting.
// Async-signal-safe as long as stop is.
int writeEveryByte(int fd, const void* data, std::size_t size, bool (*stop)() = nullptr);
