/*
 * Puts a parameter block into one of two repeatable settings for the benchmark: the start-up
 * values alone, or the same values with the rich table laid over them by name.
 */
#include "bench/BenchSettings.h"

#include "engine/ParameterTable.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
// Every parameter that the rich setting moves away from its start-up value.
constexpr std::pair<std::string_view, float> richValues[] = {
    {"oscAmp1", 0.25f},     {"oscAmp2", 0.5f},      {"oscAmp3", 0.75f},     {"oscAmp4", 1.0f},
    {"oscFreq1", 220.0f},   {"oscFreq2", 330.0f},   {"oscFreq3", 440.0f},   {"oscFreq4", 550.0f},
    {"oscAmDepth1", 0.5f},  {"oscAmDepth2", 0.4f},  {"oscAmDepth3", 0.3f},  {"oscAmDepth4", 0.6f},
    {"oscFmDepth1", 0.3f},  {"oscFmDepth2", 0.5f},  {"oscFmDepth3", 0.7f},  {"oscFmDepth4", 0.9f},
    {"oscEnvDepth1", 0.8f}, {"oscEnvDepth2", 0.6f}, {"oscEnvDepth3", 0.4f}, {"oscEnvDepth4", 1.0f},
    {"amOscAmp1", 0.8f},    {"amOscAmp2", 0.5f},    {"amOscFreq1", 3.0f},   {"amOscFreq2", 0.7f},
    {"fmOscAmp1", 0.6f},    {"fmOscAmp2", 0.4f},    {"fmOscFreq1", 5.0f},   {"fmOscFreq2", 1.5f},
    {"envTime1", 0.05f},    {"envTime2", 0.1f},     {"envTime34", 0.08f},   {"envTime5", 0.1f},
    {"envTime6", 0.2f},     {"envMidLevel", 0.5f},
};
} // namespace

// Both settings begin with the start-up values, so the rich table has to list only what differs
// from them.
void applyBenchSetting(SynthParams& params, BenchSetting setting) {
    applyStartupValues(params);
    if (setting == BenchSetting::startup) return;
    for (const auto& [name, value] : richValues) {
        const auto index = parameterIndex(name);
        // The message prints the name with an explicit length, because a string_view need not end
        // in a null character.
        if (!index) {
            // A renamed parameter would silently leave the setting poorer than it claims.
            std::fprintf(stderr, "unknown parameter %.*s\n", static_cast<int>(name.size()),
                         name.data());
            // Stops the process in every build, unlike an assert, so nothing is measured with half
            // the table applied.
            std::abort();
        }
        parameterField(params, *index).store(value);
    }
}

// Whatever is not startup is named rich, just as applyBenchSetting() treats it.
std::string_view benchSettingName(BenchSetting setting) {
    return setting == BenchSetting::startup ? "startup" : "rich";
}
