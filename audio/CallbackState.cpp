/*
 * Fills the library's output buffer and keeps counts that another thread reads without a lock; the
 * tally is zeroed between a stream's open and start, and read once it is closed or given up.
 */
#include "audio/CallbackState.h"

#include "audio/RenderAudio.h"
#include "dsp/AudioFormat.h"

#include <algorithm>

int renderAndCount(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                   void* userData) SYNTH_NONBLOCKING {
    auto* state = static_cast<CallbackState*>(userData);
    // Comes before any use of params, notes or tap; returning here also leaves the counts as they
    // stood.
    if (state->abandoned.load(std::memory_order_relaxed)) {
        auto* out = static_cast<float*>(output);
        std::fill(out, out + frameCount * AudioFormat::channelCount, 0.0f);
        return paAbort;
    }
    int result = paContinue;
    if (state->notes != nullptr) {
        state->notes->render(*state->params, static_cast<float*>(output), frameCount);
    } else {
        result = renderAudio(input, output, frameCount, timeInfo, statusFlags, state->params);
    }
    if (state->tap != nullptr) state->tap->capture(static_cast<const float*>(output), frameCount);
    state->runs.fetch_add(1, std::memory_order_relaxed);
    state->frames.fetch_add(frameCount, std::memory_order_relaxed);
    if ((statusFlags & paOutputUnderflow) != 0)
        state->underflows.fetch_add(1, std::memory_order_relaxed);
    return result;
}

void CallbackState::resetTally() {
    frames.store(0, std::memory_order_relaxed);
    underflows.store(0, std::memory_order_relaxed);
}

StreamTally CallbackState::tally() const {
    // Two separate loads: on a stream just given up, a callback still in progress may add to the
    // counts between them.
    return {frames.load(std::memory_order_relaxed), underflows.load(std::memory_order_relaxed)};
}
