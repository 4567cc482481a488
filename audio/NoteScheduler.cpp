#include "audio/NoteScheduler.h"

#include <algorithm>
#include <cstdint>

namespace {

TimedMidiMessage at(std::uint32_t frame, const QueuedMidiMessage& queued) SYNTH_NONBLOCKING {
    TimedMidiMessage message;
    message.frame = frame;
    message.size = queued.size;
    std::copy(queued.bytes, queued.bytes + 3, message.bytes);
    return message;
}

} // namespace

void NoteScheduler::follow(const NoteInbox::Cycle& cycle, unsigned long frameCount)
    SYNTH_NONBLOCKING {
    period = cycle.frames;
    const std::uint32_t bound = cycle.start - rendered;
    if (!tied) {
        offset = bound;
        tied = true;
        return;
    }
    const auto ahead = static_cast<std::int32_t>(bound - offset);
    // Ahead: the cycle the MIDI client told of is this call's own (it ran first), or the server
    // skipped cycles. Far behind: the server's clock began anew. A cycle behind is the MIDI
    // client that has not run yet in this cycle.
    const auto farBehind = static_cast<std::int32_t>(2 * period + frameCount);
    if (ahead > 0 || ahead < -farBehind) offset = bound;
}

std::size_t NoteScheduler::take(NoteInbox& inbox, unsigned long frameCount,
                                TimedMidiMessage* due, std::size_t room) SYNTH_NONBLOCKING {
    std::size_t count = 0;
    MidiEventRing& untimed = inbox.untimed();
    for (const QueuedMidiMessage* queued = untimed.front(); queued != nullptr && count < room;
         queued = untimed.front()) {
        due[count++] = at(0, *queued);
        untimed.pop();
    }
    // Read before the messages: a message queued in a cycle is queued before that cycle is told.
    if (const std::optional<NoteInbox::Cycle> cycle = inbox.latestCycle())
        follow(*cycle, frameCount);
    MidiEventRing& timed = inbox.timed();
    std::uint32_t last = 0;
    const auto frames = static_cast<std::int64_t>(frameCount);
    for (const QueuedMidiMessage* queued = timed.front(); queued != nullptr && count < room;
         queued = timed.front()) {
        std::int64_t frame = 0;
        if (tied) {
            frame = static_cast<std::int32_t>(queued->frame - (rendered + offset)) +
                    static_cast<std::int64_t>(period);
            // The next call's: it waits. Further on, the tie means nothing: it plays now.
            if (frame >= frames && frame < frames + 2 * static_cast<std::int64_t>(period)) break;
            if (frame >= frames) frame = 0;
        }
        last = std::max(last, static_cast<std::uint32_t>(std::max<std::int64_t>(frame, 0)));
        due[count++] = at(last, *queued);
        timed.pop();
    }
    rendered += static_cast<std::uint32_t>(frameCount);
    return count;
}
