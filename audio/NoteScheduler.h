#pragma once

#include "dsp/Nonblocking.h"
#include "notes/NoteInbox.h"
#include "notes/NotePlayer.h"

#include <cstddef>
#include <cstdint>

// Takes from the note inbox what one call of the stream's callback plays, each message at its
// frame in the call. Untimed messages (the sequencer's) play at the call's first frame. Messages
// from JACK keep their place in their cycle, one cycle later: the audio client and the MIDI
// client run in the same cycles of one server, in either order or at once, so a cycle's messages
// are whole only when the next cycle begins. The stream's frames are tied to the server's frame
// time by the latest cycle the MIDI client told of: that cycle has begun, so the stream's call
// begins at or after it, and the latest of these bounds found over the calls is where the calls
// begin (kept across calls, raised by a server that skipped cycles, found again after a restart of
// its clock). Where the audio does not play through the same server, the tie means nothing:
// messages then play at most two cycles late, never lost or held.
class NoteScheduler {
  public:
    // Before a stream's first call.
    void restart() {
        rendered = 0;
        tied = false;
    }
    // The messages due in the next frameCount frames, at most `room`, written to `due` in order of
    // frame; the rest waits for the next call. Returns how many.
    std::size_t take(NoteInbox& inbox, unsigned long frameCount, TimedMidiMessage* due,
                     std::size_t room) SYNTH_NONBLOCKING;

  private:
    // Updates the tie of the stream's frames to the server's from the latest cycle.
    void follow(const NoteInbox::Cycle& cycle, unsigned long frameCount) SYNTH_NONBLOCKING;

    // Frames of this stream's calls so far, on the server's clock's arithmetic (wrapping).
    std::uint32_t rendered = 0;
    // Server frame time minus stream frame, at a call's start; known once a cycle was told of.
    std::uint32_t offset = 0;
    bool tied = false;
    // The latest cycle's length: the delay of every JACK message.
    std::uint32_t period = 0;
};
