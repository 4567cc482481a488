#pragma once

#include "dsp/Envelope.h"
#include "dsp/SineOscillator.h"
#include "engine/SynthParams.h"

#include <array>
#include <memory>

// Intermediate values of one frame of the voice, named after the formula letters: envelope E,
// AM factor A, FM signal F, FM scale X, shift M, voice frequencies P and the sum S.
struct ReferenceFrame {
    float e;
    float a;
    float f;
    float x;
    float m;
    std::array<float, 4> p;
    float s;
};

// An independent model of the voice, written step by step from the formulas with its own fresh
// signal objects, against which the engine's renderer is compared sample by sample.
class ReferenceVoice {
  public:
    // Fresh objects at the block's current frequencies, as at start-up.
    explicit ReferenceVoice(const SynthParams& params);

    // Computes the next frame from the block's current values.
    ReferenceFrame next(const SynthParams& params);

    // Voice oscillator i.
    const SineOscillator& osc(std::size_t i) const { return *voice[i]; }
    // Amplitude-modulation oscillator i.
    const SineOscillator& amOsc(std::size_t i) const { return *am[i]; }
    // Frequency-modulation oscillator i.
    const SineOscillator& fmOsc(std::size_t i) const { return *fm[i]; }
    // The envelope.
    const Envelope& envelope() const { return *env; }

  private:
    std::array<std::unique_ptr<SineOscillator>, 4> voice;
    std::array<std::unique_ptr<SineOscillator>, 2> am;
    std::array<std::unique_ptr<SineOscillator>, 2> fm;
    std::unique_ptr<Envelope> env;
};

// Expects every signal object of the block to be in the same state as the reference's: the
// same phase, frequency and increment for each oscillator, the same segment, level and elapsed
// time for the envelope. Equal states after N frames show that each object was advanced N times.
void expectSameObjectState(const SynthParams& params, const ReferenceVoice& reference);
