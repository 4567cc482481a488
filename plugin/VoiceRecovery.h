#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"
#include "notes/NotePlayer.h"

#include <cstdint>

// A block whose output holds anything but finite numbers is silenced, and the voice is brought
// back to its start (the drone's objects restarted in place, every note ended), so that one bad
// block never poisons a host's mix for good. Returns true when it did so; a finite block is
// left as it is.
bool recoverFromNonFinite(SynthParams& params, NotePlayer& player, float* left, float* right,
                          std::uint32_t frameCount) SYNTH_NONBLOCKING;
