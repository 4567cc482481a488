/*
 * Gives the voice-frequency ports a shorter range than their table entries, and every other port
 * its table range and start value.
 */
#include "plugin/PluginPorts.h"

#include "engine/VoiceRules.h"

namespace {
// Compares the field's address with the ends of oscFreq, so the answer follows parameterField()
// and needs no fixed indices.
bool isVoiceFrequency(std::size_t index) {
    static const SynthParams probe;
    const RelaxedFloat* field = &parameterField(probe, index);
    return field >= &probe.oscFreq.front() && field <= &probe.oscFreq.back();
}

// One window slider step above the highest voice frequency that sounds as itself.
constexpr float voiceFrequencyPortTop = highestVoiceSetting + voiceFrequencyScale;
static_assert(voiceFrequencyPortTop > highestVoiceSetting &&
                  voiceFrequencyPortTop >= fmScaleThreshold,
              "the port's top must sound as the start value 50000 does");
} // namespace

ControlPortRange controlPortRange(std::size_t index) {
    const ParameterInfo& info = parameterTable[index];
    if (isVoiceFrequency(index)) {
        return {info.minimum, voiceFrequencyPortTop, voiceFrequencyPortTop};
    }
    return {info.minimum, info.maximum, startupValue(index)};
}

// A voice frequency of 50000 becomes the port's top; a NaN fails the comparison and passes
// unchanged.
float controlPortValue(std::size_t index, float value) {
    if (isVoiceFrequency(index) && value > voiceFrequencyPortTop) return voiceFrequencyPortTop;
    return value;
}
