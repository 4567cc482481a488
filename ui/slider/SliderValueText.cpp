/*
 * Builds a slider's text from its row of parameterTable: the step sets the decimals, then spare
 * zeros go. The row is not range-checked, so it must lie inside the table.
 */
#include "ui/slider/SliderValueText.h"

#include "engine/ParameterTable.h"

#include <cmath>
#include <cstdio>

namespace {

// Decimals that a slider step needs: 2 for 0.01, 1 for 0.1, 0 for 10.
int decimalsFor(float step) {
    int decimals = 0;
    double scaled = step;
    // The tolerance absorbs float rounding: 0.01f becomes about 0.99999998 after two rounds and
    // counts as 1.
    while (decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6 * scaled) {
        scaled *= 10.0;
        ++decimals;
    }
    return decimals;
}

} // namespace

std::string sliderValueText(std::size_t row, float value) {
    const ParameterInfo& info = parameterTable[row];
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimalsFor(info.sliderScale),
                  static_cast<double>(value));
    std::string shown(number);
    // Zeros are cut only after a point: 440 stays whole, 0.50 becomes 0.5 and 3.00 becomes 3.
    if (shown.find('.') != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
    }
    // A value of -0.001 at two decimals prints as -0.00 and arrives here as -0.
    if (shown == "-0") shown = "0";

    std::string text(info.label);
    text += ": ";
    text += shown;
    if (!info.unit.empty()) {
        text += ' ';
        text += info.unit;
    }
    return text;
}
