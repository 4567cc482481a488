#pragma once

#include "LaunchOptions.h"
#include "Setting.h"

#include <string>
#include <vector>

class SynthFrame;

// The sound and the device row that the command line asks the window to open with: what a
// restart after a lost stream hands the new program.
struct LaunchSound {
    // Values from the sound file, in file order.
    std::vector<Setting> settings;
    // Device-list row to select; empty for none.
    std::string deviceName;

    // Reads request's sound file, if it names one; throws UsageError saying what is wrong.
    static LaunchSound read(const LaunchRequest& request);
    // Slider position that shows value of parameter index: the start-up position for the
    // start-up value (which no slider position gives), else the nearest position.
    static int sliderPositionFor(std::size_t index, float value);

    // Puts every value exactly into frame's parameter block with its slider at the position
    // that shows it, and selects the row named deviceName when the list has it.
    void applyTo(SynthFrame& frame) const;
};
