#pragma once

#include "dsp/AudioFormat.h"
#include "dsp/Envelope.h"
#include "dsp/SineOscillator.h"
#include "engine/SynthParams.h"

#include <array>
#include <memory>

// Owns the nine signal objects of the voice: four voice oscillators, two amplitude-modulation
// and two frequency-modulation oscillators, and the envelope. The block only holds non-owning
// copies of these pointers (SynthParams), so whoever runs a stream on the block keeps this
// object alive and destroys it only after the stream has stopped.
class SignalObjects {
  public:
    // The rate the window and synth-render build every object with, in hertz, unless a device
    // plays only at a rate of its own or synth-render is asked for another.
    static constexpr float sampleRate = static_cast<float>(AudioFormat::sampleRate);

    // Holds no objects yet; every pointer is null.
    SignalObjects() = default;
    SignalObjects(const SignalObjects&) = delete;
    SignalObjects& operator=(const SignalObjects&) = delete;
    // Deletes the objects still owned, in creation order. A block may still point at them: call
    // destroy() first where the block outlives this.
    ~SignalObjects();

    // Creates the nine objects (voice, AM, FM oscillators in index order, then the envelope),
    // each oscillator at the block's current frequency for it, all at the given rate in hertz
    // (a host's or a device's own), and copies the pointers into the block's pointer fields.
    // Deletes any objects created before.
    void create(SynthParams& params, float rate = sampleRate);
    // The rate of the objects last created, in hertz.
    float rate() const { return createdRate; }
    // Deletes the objects in creation order and clears the owning pointers and params' copies
    // of them, so that no block points at a deleted object.
    void destroy(SynthParams& params) noexcept;

    // Voice oscillator i (0 .. 3), or null.
    SineOscillator* osc(std::size_t i) const { return ownedOsc[i].get(); }
    // Amplitude-modulation oscillator i (0 .. 1), or null.
    SineOscillator* amOsc(std::size_t i) const { return ownedAmOsc[i].get(); }
    // Frequency-modulation oscillator i (0 .. 1), or null.
    SineOscillator* fmOsc(std::size_t i) const { return ownedFmOsc[i].get(); }
    // The envelope, or null.
    Envelope* envelope() const { return ownedEnvelope.get(); }

  private:
    void deleteObjects() noexcept;

    std::array<std::unique_ptr<SineOscillator>, 4> ownedOsc;
    std::array<std::unique_ptr<SineOscillator>, 2> ownedAmOsc;
    std::array<std::unique_ptr<SineOscillator>, 2> ownedFmOsc;
    std::unique_ptr<Envelope> ownedEnvelope;
    float createdRate = sampleRate;
};
