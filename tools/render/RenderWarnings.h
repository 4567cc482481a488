#pragma once

#include "sound/Setting.h"
#include "tools/render/OutputFormat.h"

#include <optional>
#include <string>
#include <vector>

// What synth-render says, without failing, when the sound differs from what was typed. Each is
// one line without the program's name and line break.

// One line for each voice frequency setting that the voice replaces by its range rule
// (oscFreq1=1320 sounds at 220 Hz), in the order given; not for a voice at its start-up value
// from frame 0, which is how a saved sound holds a voice the user never touched.
std::vector<std::string> replacedSettingWarnings(const std::vector<Setting>& settings);

// A line when the peak lies above full scale, which a sound card clips and a FLAC file cannot
// hold.
std::optional<std::string> peakWarning(float peak, OutputFormat format);
