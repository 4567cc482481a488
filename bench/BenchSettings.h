#pragma once

#include "engine/SynthParams.h"

#include <string_view>

// The parameter settings the benchmark renders.
enum class BenchSetting {
    // The block as the window leaves it at start-up: silent, no modulation.
    startup,
    // All four voices sounding, with amplitude and frequency modulation and the envelope active.
    rich,
};

// Stores every float field of params for the given setting.
void applyBenchSetting(SynthParams& params, BenchSetting setting);

// Short name used in benchmark names and messages.
std::string_view benchSettingName(BenchSetting setting);
