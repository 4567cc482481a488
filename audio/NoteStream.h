#pragma once

#include "audio/NoteScheduler.h"
#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"
#include "notes/NoteInbox.h"
#include "notes/NotePlayer.h"

#include <array>
#include <memory>

// What the stream's callback plays: the drone, exactly as renderVoice renders it, while the
// inbox's play mode is the drone; the notes from the inbox through a NotePlayer while it is notes.
// Messages that come while the drone plays are dropped; each change of mode starts the notes
// afresh (nothing held sounds on from before). The player is made on the GUI thread, before a
// stream runs, at that stream's rate.
class NoteStream {
  public:
    // Messages one call plays at most; the rest wait for the next.
    static constexpr std::size_t messagesPerCall = 1024;

    // `inbox` must outlive this.
    explicit NoteStream(NoteInbox& inbox) : inbox(inbox) {}

    // GUI thread, while no stream runs: a player for `rate` (made anew only for another rate),
    // nothing queued, and the frame tie found anew.
    void prepare(float rate);
    // Audio thread: frameCount frames into interleaved stereo output.
    void render(const SynthParams& params, float* output, unsigned long frameCount)
        SYNTH_NONBLOCKING;

    NoteInbox& notes() { return inbox; }

  private:
    NoteInbox& inbox;
    std::unique_ptr<NotePlayer> player;
    float playerRate = 0.0f;
    NoteScheduler scheduler;
    PlayMode played = PlayMode::drone;
    std::array<TimedMidiMessage, messagesPerCall> due{};
};
