#pragma once

#include "engine/SynthParams.h"

#include <stk/ADSR.h>
#include <stk/SineWave.h>

#include <array>

// The synthesizer's voice as a Synthesis ToolKit user would build it: eight stk::SineWave and
// one stk::ADSR, driven per frame by the same arithmetic as renderVoice (AM chain, FM chain,
// scale rule, range rule, envelope blend, summation). The ADSR stands in for the six-segment
// envelope: attack, decay to the mid level, a sustain as long as the first hold, climb back and
// second hold together, then the release; it loops by keyOn once the release has finished.
// stk::Stk::setSampleRate must have been called before construction.
class StkVoice {
  public:
    // Renders frameCount frames into interleaved output, the same value on every channel.
    void render(const SynthParams& params, float* output, unsigned long frameCount);

  private:
    stk::StkFloat nextEnvelope(const SynthParams& params);
    // Configures the ADSR from the current envelope settings and triggers it.
    void startCycle(const SynthParams& params);

    std::array<stk::SineWave, 4> osc;
    std::array<stk::SineWave, 2> amOsc;
    std::array<stk::SineWave, 2> fmOsc;
    stk::ADSR envelope;
    // Frames spent in sustain, and how many the current cycle holds there.
    long heldFrames = 0;
    long holdFrames = 0;
};
