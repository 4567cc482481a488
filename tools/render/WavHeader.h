#pragma once

#include <cstdint>
#include <vector>

// The header of a WAV file of frames frames of the system's audio format, at rate frames a
// second, as 32-bit float samples, complete before any sample: the data that follows it is the
// frames' interleaved little-endian float32 samples, so a device or FIFO that cannot seek back
// receives a whole file as well as a regular file does.
//
// The format chunk carries its 2-byte extension size (0), as every format but integer PCM must;
// without it sox warns on each file. A fact chunk gives the frame count, and nothing else
// follows: no peak chunk (the peaks are not known before rendering, and some readers warn about
// chunks they do not know).
std::vector<unsigned char> wavHeader(std::uint64_t frames, std::uint32_t rate);

// Most frames a WAV header can announce: its sizes are 32-bit counts of bytes.
inline constexpr std::uint64_t maxWavHeaderFrames = (0xFFFFFFFFULL - 4096) / 8;
