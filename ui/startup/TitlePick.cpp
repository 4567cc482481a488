/*
 * Reduces a stream of random draws to one fraction, then scales it to a list index.
 */
#include "ui/startup/TitlePick.h"

float titleFraction(const std::function<int()>& draw) {
    constexpr float inverseMaximum = 1.0f / 32767.0f;
    float fraction = 0.0f;
    for (int counter = 0;; ++counter) {
        // A first bound of 0 leaves the fraction at 0.
        if (counter >= draw()) break;
        fraction = static_cast<float>(draw()) * inverseMaximum;
    }
    return fraction;
}

int titleIndex(std::size_t entryCount, float fraction) {
    // For 142 entries, 0.5 gives 70.5, hence 70; only fraction 1 reaches 141.
    return static_cast<int>((static_cast<double>(entryCount) - 1.0) * fraction);
}
