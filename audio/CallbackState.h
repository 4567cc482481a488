#pragma once

#include "audio/NoteStream.h"
#include "audio/RecordingTap.h"
#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"

#include <portaudio.h>

#include <atomic>
#include <cstdint>

// What one stream played: the frames its callback rendered, and the callbacks the library
// flagged with an output underflow (a gap it filled because a callback came too late).
struct StreamTally {
    std::uint64_t frames = 0;
    std::uint32_t underflows = 0;
};

// What the stream's callback is handed: the block to render, and a count of the callback's runs
// that the GUI thread reads to notice a stream whose library has stopped calling it, with what
// it rendered and the underflows it was told of.
struct CallbackState {
    // The block the callback renders; set before the stream starts.
    SynthParams* params = nullptr;
    // What plays the drone or the notes; without it the callback renders the drone alone. Set
    // before the stream starts.
    NoteStream* notes = nullptr;
    // Where a recording takes what the callback plays; none when nothing can record. Set before
    // the stream starts.
    RecordingTap* tap = nullptr;
    // Callback runs so far; wraps around, only changes matter.
    std::atomic<std::uint32_t> runs{0};
    // Set once the stream is given up: a callback that still comes writes silence and leaves
    // the block alone, which may be going away.
    std::atomic<bool> abandoned{false};
    // Frames rendered and underflow flags seen; counted with relaxed increments, so the
    // callback never waits on a reader.
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint32_t> underflows{0};

    // Sets the counts to zero; only while no callback runs.
    void resetTally();
    StreamTally tally() const;
};

// The stream callback: the state's note stream on its block (renderAudio without one), what it
// rendered handed to the state's tap, then relaxed increments of its run count, its frames and,
// when the library flags an output underflow, its underflows. userData is a CallbackState.
int renderAndCount(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                   void* userData) SYNTH_NONBLOCKING;
