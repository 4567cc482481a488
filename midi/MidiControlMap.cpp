/*
 * Finds a message's setting by searching the slots in order, and keeps the answer unambiguous by
 * emptying overlapping slots before a control is bound.
 */
#include "midi/MidiControlMap.h"

namespace {

// Settings 1-18 on the first run of undefined controllers, 19-34 on the second.
constexpr std::size_t firstRunLength = 18;
constexpr int firstRunStart = 14;
constexpr int secondRunStart = 102;
static_assert(firstRunStart + firstRunLength - 1 == 31);
static_assert(secondRunStart + (parameterCount - firstRunLength) - 1 == 117);

} // namespace

MidiBinding MidiControlMap::defaultBinding(std::size_t index) {
    // Index 17 ends the first run at CC 31; index 18 starts the second at CC 102.
    const int controller = index < firstRunLength
                               ? firstRunStart + static_cast<int>(index)
                               : secondRunStart + static_cast<int>(index - firstRunLength);
    return MidiBinding{static_cast<std::uint8_t>(controller), std::nullopt};
}

MidiControlMap MidiControlMap::defaults() {
    MidiControlMap map;
    for (std::size_t i = 0; i < parameterCount; ++i)
        map.slots[i] = defaultBinding(i);
    return map;
}

void MidiControlMap::bind(std::size_t index, const MidiBinding& control) {
    for (std::optional<MidiBinding>& slot : slots) {
        // Overlap, not equality: binding CC 20 on every channel also clears a slot holding CC 20
        // on channel 3 alone.
        if (slot && slot->overlaps(control)) slot.reset();
    }
    slots[index] = control;
}

std::optional<std::size_t> MidiControlMap::settingFor(const ControlChange& change) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] && slots[i]->matches(change)) return i;
    }
    return std::nullopt;
}
