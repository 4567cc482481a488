/*
 * Runs one stream callback: it renders the drone or the notes, lets the tap copy the finished
 * output, and then updates the counts. The atomics are relaxed because they carry numbers and a
 * flag, and order no other data between the threads.
 */
#include "StreamHeartbeat.h"

#include "AudioFormat.h"
#include "RenderAudio.h"

#include <algorithm>

int renderAndCount(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                   void* userData) SYNTH_NONBLOCKING {
    auto* heartbeat = static_cast<StreamHeartbeat*>(userData);
    // Comes before any use of params, notes or tap; paAbort then asks the library to end the
    // stream.
    if (heartbeat->abandoned.load(std::memory_order_relaxed)) {
        auto* out = static_cast<float*>(output);
        std::fill(out, out + frameCount * AudioFormat::channelCount, 0.0f);
        return paAbort;
    }
    int result = paContinue;
    if (heartbeat->notes != nullptr) {
        heartbeat->notes->render(*heartbeat->params, static_cast<float*>(output), frameCount);
    } else {
        result = renderAudio(input, output, frameCount, timeInfo, statusFlags, heartbeat->params);
    }
    if (heartbeat->tap != nullptr)
        heartbeat->tap->capture(static_cast<const float*>(output), frameCount);
    heartbeat->runs.fetch_add(1, std::memory_order_relaxed);
    heartbeat->frames.fetch_add(frameCount, std::memory_order_relaxed);
    if ((statusFlags & paOutputUnderflow) != 0)
        heartbeat->underflows.fetch_add(1, std::memory_order_relaxed);
    return result;
}

// Leaves runs alone: its reader looks for changes, and a reset could pass for a callback run.
void StreamHeartbeat::resetTally() {
    frames.store(0, std::memory_order_relaxed);
    underflows.store(0, std::memory_order_relaxed);
}

StreamTally StreamHeartbeat::tally() const {
    return {frames.load(std::memory_order_relaxed), underflows.load(std::memory_order_relaxed)};
}
