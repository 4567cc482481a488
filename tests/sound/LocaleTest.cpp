// On a desktop whose locale writes 0.5 as "0,5" (the window's toolkit sets the process's locale
// from the desktop), sound files are read and written exactly as anywhere else.

#include "engine/ParameterTable.h"
#include "sound/Setting.h"
#include "sound/SoundFileReader.h"
#include "sound/SoundFileWriter.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

class DecimalComma : public testing::Test {
  protected:
    void SetUp() override {
        if (!locale.failure().empty()) FAIL() << locale.failure();
    }
    DecimalCommaLocale locale;
};

TEST_F(DecimalComma, WritesAndReadsTheDecimalPoint) {
    SynthParams params;
    applyStartupValues(params);
    parameterField(params, 0).store(0.5f);
    parameterField(params, 22).store(3.7f);
    const std::string text = soundFileText(params);
    EXPECT_NE(text.find("\noscAmp1=0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\namOscFreq1=3.7\n"), std::string::npos) << text;
    // The settings below the header comment.
    EXPECT_EQ(text.find(',', text.find('\n')), std::string::npos) << text;

    const ScratchFolder scratch;
    const auto settings =
        readSoundFile(scratch.write("half.synth", "oscAmp1=0.5\nenvTime6=2.5e-1\n").string());
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].value, 0.5f);
    EXPECT_EQ(settings[1].value, 0.25f);
}

// Regression: a number too large even for a double went through strtod, which in this locale
// stops at the '.', so 1.5e400 was read as 1 and accepted; it must be refused as out of range.
TEST_F(DecimalComma, ReadsNumbersBeyondADoubleWithTheDecimalPoint) {
    EXPECT_THROW(Setting::parse("oscAmp1=1.5e400"), SettingRefused);
    EXPECT_EQ(Setting::parse("oscAmp1=2.5e-400").value, 0.0f);
}

// The range in a refusal is written plainly, even where the program's C++ locale groups digits.
TEST_F(DecimalComma, RefusalsWriteRangesPlainly) {
    const std::locale previous = std::locale::global(std::locale(DecimalCommaLocale::name));
    try {
        Setting::parse("oscFreq1=60000.5");
        ADD_FAILURE() << "accepted";
    } catch (const SettingRefused& error) {
        EXPECT_NE(std::string(error.what()).find("from 0 to 50000"), std::string::npos)
            << error.what();
    }
    std::locale::global(previous);
}
