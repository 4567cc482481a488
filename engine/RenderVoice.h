#pragma once

#include "dsp/Nonblocking.h"
#include "dsp/WideVectors.h"
#include "engine/SynthParams.h"
#include "engine/VoiceObjects.h"
#include "engine/VoiceSettings.h"

// The voice: computes frameCount frames of the voice described by params and writes each
// sample to every channel of the interleaved float32 output (AudioFormat::channelCount per
// frame). Each of the nine signal objects is advanced exactly once per frame, through its
// virtual slots when it is of a class derived from SineOscillator or Envelope. With the engine's
// own classes the settings are read once, at the call's start, so a value stored while a call
// runs sounds from the next call on; a caller that wants a change at a given frame starts a
// call there. A frameCount of 0 touches nothing. Allocates nothing, takes no lock and never
// waits.
void renderVoice(const SynthParams& params, float* output,
                 unsigned long frameCount) SYNTH_NONBLOCKING;

// renderVoice with the frame arithmetic of its full blocks in vectors of the given width: the
// same samples either way. VectorWidth::wide only where wideVectorsAvailable(); renderVoice
// takes the widest.
void renderVoiceWithVectors(VectorWidth width, const SynthParams& params, float* output,
                            unsigned long frameCount) SYNTH_NONBLOCKING;

// renderVoice into one array for each of two channels, left and right, the same sample in each:
// for a host that keeps its channels apart.
void renderVoicePlanar(const SynthParams& params, float* left, float* right,
                       unsigned long frameCount) SYNTH_NONBLOCKING;

// The voice of the given objects, which must be of the engine's own classes (SineOscillator and
// Envelope themselves, none in two places), with the given settings: adds frameCount frames,
// each frame's sample times gain[frame], to sum[frame]. Frame by frame the same samples as
// renderVoice gives from the same objects and settings. For voices of their own, such as a
// note's.
void addVoice(const VoiceObjects& objects, const VoiceSettings& settings, const float* gain,
              float* sum, unsigned long frameCount) SYNTH_NONBLOCKING;
