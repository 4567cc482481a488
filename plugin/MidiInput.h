#pragma once

#include "dsp/Nonblocking.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cstdint>

// The plugin's MIDI input: an atom sequence of MIDI events, each at its frame in the block.
class MidiInput {
  public:
    // Takes the URIDs of the sequence and event types from the host's map; false without one.
    bool mapTypes(const LV2_URID_Map* map);
    void connect(void* data) noexcept { sequence = static_cast<const LV2_Atom_Sequence*>(data); }

    // Calls handle(frame, bytes, size) for each MIDI event of the block, in the sequence's
    // order; nothing when the port is unconnected or holds no sequence.
    template <class Handler> void forEachEvent(Handler&& handle) const SYNTH_NONBLOCKING {
        if (sequence == nullptr || sequence->atom.type != sequenceType) return;
        LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
            if (event->body.type != midiEventType) continue;
            const auto* bytes = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
            const auto frame = event->time.frames < 0 ? 0 : event->time.frames;
            handle(static_cast<std::uint64_t>(frame), bytes, event->body.size);
        }
    }

  private:
    LV2_URID sequenceType = 0;
    LV2_URID midiEventType = 0;
    const LV2_Atom_Sequence* sequence = nullptr;
};
