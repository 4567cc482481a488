#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Same float to the bit; any two NaNs count as the same.
inline bool sameBits(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
