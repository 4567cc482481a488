/*
 * Builds the voice's signal objects at one sample rate and lends raw pointers to them to the
 * parameter block. Creation, teardown and the destructor share one deletion routine, which leaves
 * null pointers behind and so can run repeatedly.
 */
#include "engine/SignalObjects.h"

SignalObjects::~SignalObjects() {
    deleteObjects();
}

void SignalObjects::create(SynthParams& params, float rate) {
    // The block's pointers from an earlier create() dangle from here until the copies below, so
    // nothing may render meanwhile.
    deleteObjects();
    createdRate = rate;
    // Each object goes into its owning pointer as soon as it exists.
    for (std::size_t i = 0; i < ownedOsc.size(); ++i) {
        ownedOsc[i] = std::make_unique<SineOscillator>(rate, params.oscFreq[i].load());
    }
    for (std::size_t i = 0; i < ownedAmOsc.size(); ++i) {
        ownedAmOsc[i] = std::make_unique<SineOscillator>(rate, params.amOscFreq[i].load());
    }
    for (std::size_t i = 0; i < ownedFmOsc.size(); ++i) {
        ownedFmOsc[i] = std::make_unique<SineOscillator>(rate, params.fmOscFreq[i].load());
    }
    ownedEnvelope = std::make_unique<Envelope>(rate);

    for (std::size_t i = 0; i < ownedOsc.size(); ++i)
        params.osc[i] = ownedOsc[i].get();
    for (std::size_t i = 0; i < ownedAmOsc.size(); ++i)
        params.amOsc[i] = ownedAmOsc[i].get();
    for (std::size_t i = 0; i < ownedFmOsc.size(); ++i)
        params.fmOsc[i] = ownedFmOsc[i].get();
    params.envelope = ownedEnvelope.get();
}

void SignalObjects::destroy(SynthParams& params) noexcept {
    params.osc.fill(nullptr);
    params.amOsc.fill(nullptr);
    params.fmOsc.fill(nullptr);
    params.envelope = nullptr;
    deleteObjects();
}

void SignalObjects::deleteObjects() noexcept {
    // Explicit resets fix the order: left to the members' own destructors, the envelope would go
    // first.
    for (auto& p : ownedOsc)
        p.reset();
    for (auto& p : ownedAmOsc)
        p.reset();
    for (auto& p : ownedFmOsc)
        p.reset();
    ownedEnvelope.reset();
}
