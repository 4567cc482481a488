// How a setting's decimal value becomes the 32-bit float the voice uses.

#include "engine/ParameterTable.h"
#include "sound/Setting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

struct ValueCase {
    std::string kind;
    std::string text;
    float value;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.text;
}

class SettingValue : public testing::TestWithParam<ValueCase> {};

// Every value is the nearest float to the number written, also one too close to 0 for a
// double. Guards against 1e-999 being refused as "not a finite number" while 1e-50, just as
// far below a float, became 0.
TEST_P(SettingValue, IsTheNearestFloat) {
    const Setting setting = Setting::parse(GetParam().text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(setting.value),
              std::bit_cast<std::uint32_t>(GetParam().value))
        << setting.value;
    EXPECT_EQ(setting.index, *parameterIndex(GetParam().text.substr(0, GetParam().text.find('='))));
    EXPECT_EQ(setting.frame, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingValue,
    testing::Values(ValueCase{"Plain", "oscAmp1=0.1", 0.1f},
                    ValueCase{"SmallFloat", "oscFreq1=1e-40", 1e-40f},
                    ValueCase{"BelowFloat", "oscFreq1=1e-50", 0.0f},
                    ValueCase{"BelowNormalDouble", "oscFreq1=1e-310", 0.0f},
                    ValueCase{"BelowDouble", "oscAmp1=1e-999", 0.0f},
                    ValueCase{"NegativeBelowDouble", "oscAmp1=-1e-999", -0.0f}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.kind; });

} // namespace
