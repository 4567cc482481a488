#include "ParameterTable.h"

namespace {
// Highest command-line frequencies: voice settings reach the 50000 of start-up, modulation
// oscillators may run at audio rate up to the Nyquist frequency.
constexpr float voiceFrequencyLimit = 50000.0f;
constexpr float modulationFrequencyLimit = 22050.0f;

constexpr ParameterInfo unit(std::string_view name) {
    return {name, unitScale, unitScale, 0, 0.0f, 1.0f};
}
constexpr ParameterInfo voiceFrequency(std::string_view name) {
    return {name, voiceFrequencyScale, voiceFrequencyStartupScale, 50, 0.0f, voiceFrequencyLimit};
}
constexpr ParameterInfo modulationFrequency(std::string_view name) {
    return {name, modulationFrequencyScale, modulationFrequencyScale, 50,
            0.0f, modulationFrequencyLimit};
}
} // namespace

const std::array<ParameterInfo, parameterCount> parameterTable = {{
    unit("oscAmp1"),
    unit("oscAmp2"),
    unit("oscAmp3"),
    unit("oscAmp4"),
    voiceFrequency("oscFreq1"),
    voiceFrequency("oscFreq2"),
    voiceFrequency("oscFreq3"),
    voiceFrequency("oscFreq4"),
    unit("oscAmDepth1"),
    unit("oscAmDepth2"),
    unit("oscAmDepth3"),
    unit("oscAmDepth4"),
    unit("oscFmDepth1"),
    unit("oscFmDepth2"),
    unit("oscFmDepth3"),
    unit("oscFmDepth4"),
    unit("oscEnvDepth1"),
    unit("oscEnvDepth2"),
    unit("oscEnvDepth3"),
    unit("oscEnvDepth4"),
    unit("amOscAmp1"),
    unit("amOscAmp2"),
    modulationFrequency("amOscFreq1"),
    modulationFrequency("amOscFreq2"),
    unit("fmOscAmp1"),
    unit("fmOscAmp2"),
    modulationFrequency("fmOscFreq1"),
    modulationFrequency("fmOscFreq2"),
    unit("envTime1"),
    unit("envTime2"),
    unit("envTime3"),
    unit("envTime4"),
    unit("envTime5"),
    unit("envMidLevel"),
}};

const RelaxedFloat& parameterField(const SynthParams& params, std::size_t index) {
    // Offsets of each group's first field in table order.
    if (index < 4) return params.oscAmp[index];
    if (index < 8) return params.oscFreq[index - 4];
    if (index < 12) return params.oscAmDepth[index - 8];
    if (index < 16) return params.oscFmDepth[index - 12];
    if (index < 20) return params.oscEnvDepth[index - 16];
    if (index < 22) return params.amOscAmp[index - 20];
    if (index < 24) return params.amOscFreq[index - 22];
    if (index < 26) return params.fmOscAmp[index - 24];
    if (index < 28) return params.fmOscFreq[index - 26];
    if (index < 33) return params.envTime[index - 28];
    return params.envMidLevel;
}

RelaxedFloat& parameterField(SynthParams& params, std::size_t index) {
    return const_cast<RelaxedFloat&>(
        parameterField(static_cast<const SynthParams&>(params), index));
}

std::optional<std::size_t> parameterIndex(std::string_view name) {
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        if (parameterTable[i].name == name) return i;
    }
    return std::nullopt;
}

void applyStartupValues(SynthParams& params) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        parameterField(params, i).store(startupValue(i));
    }
}
