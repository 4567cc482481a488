#pragma once

#include "engine/SynthParams.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The 34 float fields of SynthParams in declaration order, with what the window, the command
// line and the settings reference need to know about each: the setting name, the window's label,
// the unit, the slider's scale and starting position, the range a setting may take and what
// its ends do. The window, synth-render and the reference all start from this one table, so
// they build the identical voice and name it the same way.
struct ParameterInfo {
    // Setting name with a 1-based oscillator number, e.g. "oscFreq2"; the envelope times are
    // numbered like their sliders: envTime1, envTime2, envTime34, envTime5, envTime6.
    std::string_view name;
    // The text under the slider in the window, e.g. "Osc2 Freq".
    std::string_view label;
    // "Hz", or empty for a plain number (amplitudes, depths and envelope values).
    std::string_view unit;
    // What the value means at its ends where that is not plain, else empty.
    std::string_view note;
    // Slider position -> value, as the slider handler applies it.
    float sliderScale;
    // Slider position -> value at construction (the voice frequencies use 1000, not 10).
    float startupScale;
    // Slider position when the window opens.
    int initialPosition;
    // Smallest and largest value a command-line setting may take.
    float minimum;
    float maximum;
};

inline constexpr std::size_t parameterCount = 34;

// Every slider runs over the positions 0 to this.
inline constexpr int sliderTopPosition = 100;

// Slider position -> value: amplitudes, depths, envelope times and mid level (0 to 1).
inline constexpr float unitScale = 0.01f;
// Slider position -> voice frequency in hertz (0 to 1000).
inline constexpr float voiceFrequencyScale = 10.0f;
// Slider position -> voice frequency when the window is built (the 50 of start-up gives 50000).
inline constexpr float voiceFrequencyStartupScale = 1000.0f;
// Slider position -> modulation frequency in hertz (0 to 10).
inline constexpr float modulationFrequencyScale = 0.1f;

// All 34 parameters, in the declaration order of the SynthParams float fields.
extern const std::array<ParameterInfo, parameterCount> parameterTable;

// The field of params that parameter number `index` (0 .. 33, table order) names.
RelaxedFloat& parameterField(SynthParams& params, std::size_t index);
const RelaxedFloat& parameterField(const SynthParams& params, std::size_t index);

// Table index of a setting name, if there is one.
std::optional<std::size_t> parameterIndex(std::string_view name);

// A slider position times a scale, as the nearest float (one single-precision multiplication).
inline float scaledPosition(int position, float scale) {
    return static_cast<float>(position) * scale;
}

// Value of parameter `index` at start-up: its initial slider position times its startup scale.
inline float startupValue(std::size_t index) {
    const ParameterInfo& info = parameterTable[index];
    return scaledPosition(info.initialPosition, info.startupScale);
}

// Stores the start-up value of every float field: 50000 for the voice frequencies, 5 for the
// modulation frequencies, 0 elsewhere.
void applyStartupValues(SynthParams& params);
