#pragma once

#include <cstdint>
#include <vector>

// The header of a WAV file of frames frames in wavFormat(), complete before any sample: the
// data that follows it is the frames' interleaved little-endian float32 samples, so a device
// or FIFO that cannot seek back still receives a whole file. The header carries no peak chunk,
// as the peaks are not known before rendering. Throws std::runtime_error when libsndfile does
// not make it.
std::vector<unsigned char> wavStreamHeader(std::uint64_t frames);
