/*
 * Plays one call's frames either as the drone or as notes, whichever mode the inbox reports;
 * prepare() has to come first, because it makes the player.
 */
#include "audio/NoteStream.h"

#include "engine/RenderVoice.h"

void NoteStream::prepare(float rate) {
    if (!player || playerRate != rate) {
        player = std::make_unique<NotePlayer>(rate);
        playerRate = rate;
    }
    player->reset();
    inbox.clear();
    scheduler.restart();
    played = PlayMode::drone;
}

void NoteStream::render(const SynthParams& params, float* output, unsigned long frameCount)
    SYNTH_NONBLOCKING {
    if (frameCount == 0) return;
    const std::size_t count = scheduler.take(inbox, frameCount, due.data(), due.size());
    // After the messages: a note-on switches the mode before it is queued.
    const PlayMode mode = inbox.playMode().mode();
    // Compared with the mode of the previous call that had frames, so the player is reset once per
    // switch, in either direction.
    if (mode != played) {
        player->reset();
        played = mode;
    }
    if (mode == PlayMode::drone) {
        renderVoice(params, output, frameCount);
        return;
    }
    player->render(params, output, frameCount, due.data(), count);
}
