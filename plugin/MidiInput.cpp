/*
 * Asks the host for the type numbers by which forEachEvent() recognises sequences and MIDI events.
 */
#include "plugin/MidiInput.h"

#include <lv2/midi/midi.h>

bool MidiInput::mapTypes(const LV2_URID_Map* map) {
    if (map == nullptr || map->map == nullptr) return false;
    sequenceType = map->map(map->handle, LV2_ATOM__Sequence);
    midiEventType = map->map(map->handle, LV2_MIDI__MidiEvent);
    return true;
}
