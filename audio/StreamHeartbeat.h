#pragma once

#include "Nonblocking.h"
#include "NoteStream.h"
#include "SynthParams.h"

#include <portaudio.h>

#include <atomic>
#include <cstdint>

// What the stream's callback is handed: the block to render, and a count of the callback's runs
// that the GUI thread reads to notice a stream whose library has stopped calling it.
struct StreamHeartbeat {
    // The block the callback renders; set before the stream starts.
    SynthParams* params = nullptr;
    // What plays the drone or the notes; without it the callback renders the drone alone. Set
    // before the stream starts.
    NoteStream* notes = nullptr;
    // Callback runs so far; wraps around, only changes matter.
    std::atomic<std::uint32_t> runs{0};
    // Set once the stream is given up: a callback that still comes writes silence and leaves
    // the block alone, which may be going away.
    std::atomic<bool> abandoned{false};
};

// The stream callback: the heartbeat's note stream on its block (renderAudio without one), then
// one relaxed increment of its run count. userData is a StreamHeartbeat.
int renderAndCount(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                   void* userData) SYNTH_NONBLOCKING;
