#pragma once

#include <cstdint>

// The pseudo-random generator behind the title pick: a linear congruential generator whose
// draws lie from 0 to 32767, the range the pick's 1/32767 scale rests on.
class TitleRandom {
  public:
    // Largest draw.
    static constexpr int maximum = 32767;

    // Starts the sequence from seed (the program seeds with the time in seconds).
    explicit TitleRandom(std::uint32_t seed) : state(seed) {}

    // The next draw, 0 to 32767.
    int draw() {
        state = state * 1103515245u + 12345u;
        // The low bits of an LCG cycle quickly; the draw takes bits 16 to 30.
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

  private:
    std::uint32_t state;
};
