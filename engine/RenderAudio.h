#pragma once

#include "Nonblocking.h"

#include <portaudio.h>

// The audio stream callback: computes frameCount frames of the voice described by the
// SynthParams block at userData and writes each sample to both channels of the interleaved
// stereo float32 output. Each of the nine signal objects is advanced exactly once per frame,
// through its virtual slots when it is of a class derived from SineOscillator or Envelope.
// input, timeInfo and statusFlags are unused; a frameCount of 0 touches nothing. Returns
// paContinue (0) always. Allocates nothing, takes no lock and never waits.
int RenderAudio(const void* input, void* output, unsigned long frameCount,
                const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                void* userData) SYNTH_NONBLOCKING;
