#pragma once

#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"
#include "midifile/MidiFileEvent.h"
#include "notes/NotePlayer.h"
#include "sound/Setting.h"
#include "tools/render/FrameSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The voice as the window builds it at start-up, rendered through the audio callback in
// callbacks of a fixed size, with settings stored into the block at their frames; or, given a
// MIDI file's events, the notes they play with that voice, and no drone.
class OfflineRenderer {
  public:
    // Called after each callback with the frames done so far; returning false stops the render.
    using Continue = std::function<bool(std::uint64_t framesDone)>;

    // The start-up block and its signal objects, built for rate frames a second, and the
    // settings to apply. With notes, the voice plays them instead of the drone: the events, in
    // order of their frames from the render's start, each in effect from its frame.
    OfflineRenderer(const std::vector<Setting>& settings, std::uint32_t rate,
                    const std::vector<MidiFileEvent>* notes = nullptr);
    ~OfflineRenderer();

    // Renders frames frames into sink in callbacks of block frames, splitting a callback at each
    // frame where a setting takes effect. Returns false when keepGoing stopped it.
    bool render(std::uint64_t frames, std::uint64_t block, FrameSink& sink,
                const Continue& keepGoing);

    // The frames that notes play for: from the start to the first frame after the last note-on
    // at which no note sounds any more (its release ended), or 0 without a note-on. Found by
    // playing them, without output.
    static std::uint64_t notesLength(const std::vector<Setting>& settings, std::uint32_t rate,
                                     const std::vector<MidiFileEvent>& notes);

  private:
    // Stores the settings due by the next frame, then renders from there to limit or to the
    // next setting's frame, whichever comes first, into buffer.
    void advance(float* buffer, std::uint64_t limit);

    SynthParams params;
    SignalObjects objects;
    // Settings in order of their frames; for one frame, in the order given.
    std::vector<Setting> schedule;
    std::vector<Setting>::const_iterator nextSetting;
    // The frames rendered so far.
    std::uint64_t done = 0;
    // With notes: the player, the events, the next one to play, the messages of one callback.
    std::unique_ptr<NotePlayer> player;
    const std::vector<MidiFileEvent>* notes = nullptr;
    std::size_t nextNote = 0;
    std::vector<TimedMidiMessage> messages;
};
