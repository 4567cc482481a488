/*
 * Puts a binding into words; stored channel 2 reads as "channel 3".
 */
#include "midi/MidiBinding.h"

std::string MidiBinding::describe() const {
    const std::string cc = "CC " + std::to_string(controller);
    if (!channel) return cc + ", every channel";
    return cc + ", channel " + std::to_string(*channel + 1);
}
