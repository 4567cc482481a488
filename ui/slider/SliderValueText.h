#pragma once

#include <cstddef>
#include <string>

// What a slider says about itself in its tooltip and to a screen reader: the window label, the
// value and its unit, as "Osc1 Freq: 440 Hz" or "Env Time1 (A): 0.35". The value is shown to the
// slider's step (two decimals for a step of 0.01, none for 10), without trailing zeros.
std::string sliderValueText(std::size_t row, float value);
