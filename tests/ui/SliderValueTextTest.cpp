#include "engine/ParameterTable.h"
#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/ExpectedValueTexts.h"
#include "ui/slider/SliderValueText.h"

#include <gtest/gtest.h>

namespace {

TEST(SliderValueText, EverySliderAtTheStartAndAtSeveralPositions) {
    for (std::size_t row = 0; row < expectedValueTexts.size(); ++row) {
        SCOPED_TRACE(expectedSliders[row].label);
        const ExpectedValueTexts& expected = expectedValueTexts[row];
        EXPECT_EQ(sliderValueText(row, expectedSliders[row].startValue), expected.atStart);
        for (int position : valueTextPositions) {
            // The value the slider's handler stores for the position.
            const float value = static_cast<float>(position) * expectedSliders[row].scale;
            EXPECT_EQ(sliderValueText(row, value), expectedValueText(expected, position))
                << "position " << position;
        }
    }
}

// Steps that are not exact in binary (0.01, 0.1) must not show their rounding error, and the
// last step must not lose its digit.
TEST(SliderValueText, ShowsTheStepsDecimalsWithoutRoundingNoise) {
    struct Case {
        std::size_t row;
        int position;
        const char* text;
    };
    for (const Case& c :
         {Case{0, 1, "Osc1 Amp: 0.01"}, Case{0, 99, "Osc1 Amp: 0.99"}, Case{0, 10, "Osc1 Amp: 0.1"},
          Case{4, 44, "Osc1 Freq: 440 Hz"}, Case{4, 1, "Osc1 Freq: 10 Hz"},
          Case{22, 1, "AM Osc1 Freq: 0.1 Hz"}, Case{22, 99, "AM Osc1 Freq: 9.9 Hz"},
          Case{28, 35, "Env Time1 (A): 0.35"}, Case{33, 7, "Env Mid Level: 0.07"}}) {
        EXPECT_EQ(sliderValueText(c.row, scaledPosition(c.position, expectedSliders[c.row].scale)),
                  c.text);
    }
}

} // namespace
