/*
 * Renders the default controller map as Markdown from the parameter table, for comparison with the
 * README.
 */
#include "tests/midi/MidiMapReference.h"

#include "midi/MidiControlMap.h"

std::string defaultMidiMapMarkdown() {
    std::string text = "| CC | Setting | Slider |\n|---|---|---|\n";
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const ParameterInfo& info = parameterTable[i];
        // Index i selects both controller and names; for i = 0 the row holds 14, oscAmp1, Osc1
        // Amp.
        text += "| " + std::to_string(MidiControlMap::defaultBinding(i).controller) + " | `" +
                std::string(info.name) + "` | " + std::string(info.label) + " |\n";
    }
    return text;
}
