/*
 * Builds warning lines and returns them, leaving it to the caller to show them. Settings are
 * judged before any sound exists, by comparing each typed frequency with what baseFrequency makes
 * of it; the peak is judged from a measured value.
 */
#include "tools/render/RenderWarnings.h"

#include "engine/ParameterTable.h"
#include "engine/SynthParams.h"
#include "engine/VoiceRules.h"

#include <iomanip>
#include <limits>
#include <sstream>

namespace {

// Compares addresses: the field that index selects in a scratch SynthParams is a voice frequency
// when it is an element of params.oscFreq, so no range of indices has to be kept in step here.
bool isVoiceFrequency(std::size_t index) {
    SynthParams params;
    const RelaxedFloat* field = &parameterField(params, index);
    for (const RelaxedFloat& frequency : params.oscFreq) {
        if (field == &frequency) return true;
    }
    return false;
}

} // namespace

std::vector<std::string> replacedSettingWarnings(const std::vector<Setting>& settings) {
    std::vector<std::string> warnings;
    for (const Setting& setting : settings) {
        if (!isVoiceFrequency(setting.index)) continue;
        // The window saves every voice, the untouched ones at their start-up 50000, which the
        // render starts with anyway: nothing the user set.
        if (setting.frame == 0 && setting.value == startupValue(setting.index)) continue;
        const float sounding = baseFrequency(setting.value);
        // Equal means the voice plays the value as typed, so there is nothing to report.
        if (sounding == setting.value) continue;
        std::ostringstream line;
        line << parameterTable[setting.index].name << '=' << setting.value;
        if (setting.frame > 0) line << '@' << setting.frame;
        line << " sounds at " << sounding << " Hz: the voice plays every frequency ";
        if (setting.value > highestVoiceSetting) {
            line << "above " << highestVoiceSetting << " Hz at " << baseForHighSetting << " Hz";
        } else {
            line << "of " << lowestVoiceSetting << " Hz or below at " << baseForLowSetting << " Hz";
        }
        warnings.push_back(line.str());
    }
    return warnings;
}

std::optional<std::string> peakWarning(float peak, OutputFormat format) {
    // Written as a negation so that a NaN peak also gives no line; a peak of exactly 1 gives none
    // either.
    if (!(peak > 1.0f)) return std::nullopt;
    // Three digits, unless they would round a peak just above 1 down to 1.
    std::ostringstream number;
    number << std::setprecision(3) << peak;
    // A peak of 1.0004 prints as 1 at three digits, and then as 1.00039995 at max_digits10; a peak
    // of 1.25 keeps its short form.
    if (number.str() == "1") {
        number.str("");
        number << std::setprecision(std::numeric_limits<float>::max_digits10) << peak;
    }
    std::ostringstream line;
    line << "the sound peaks at " << number.str()
         << ", above the 1.0 of full scale: a sound card clips it there";
    if (format == OutputFormat::Flac) line << ", and so does the FLAC file";
    line << "; lower the amplitudes to keep it clean";
    return line.str();
}
