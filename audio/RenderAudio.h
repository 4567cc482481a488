#pragma once

#include "dsp/Nonblocking.h"

#include <portaudio.h>

// The audio stream callback: renderVoice for the SynthParams block at userData, in the audio
// library's signature. input, timeInfo and statusFlags are unused; a frameCount of 0 touches
// nothing. Returns paContinue (0) always. Allocates nothing, takes no lock and never waits.
// Code that only renders (synth-render, the benchmark) calls renderVoice and needs no audio
// library.
int renderAudio(const void* input, void* output, unsigned long frameCount,
                const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                void* userData) SYNTH_NONBLOCKING;
