#include "SynthPlugin.h"

#include "ParameterTable.h"
#include "RenderVoice.h"

#include <cmath>

std::unique_ptr<SynthPlugin> SynthPlugin::create(double rate) {
    const auto asFloat = static_cast<float>(rate);
    // NaN fails the comparison; a rate beyond the float range becomes infinite.
    if (!(asFloat > 0.0f) || !std::isfinite(asFloat)) return nullptr;
    return std::unique_ptr<SynthPlugin>(new SynthPlugin(asFloat));
}

SynthPlugin::SynthPlugin(float rate) : sampleRate(rate) {
    for (std::size_t i = 0; i < parameterCount; ++i)
        fields[i] = &parameterField(params, i);
}

void SynthPlugin::connect(std::uint32_t port, void* data) noexcept {
    if (port < parameterCount) {
        controls[port] = static_cast<const float*>(data);
    } else if (port == leftOutputPort) {
        left = static_cast<float*>(data);
    } else if (port == rightOutputPort) {
        right = static_cast<float*>(data);
    }
}

void SynthPlugin::activate() {
    // Until the new objects exist run() renders nothing, should making them fail.
    params.envelope = nullptr;
    // The objects start as the window and synth-render build them, from the start values; the
    // control inputs take over at the first frame.
    applyStartupValues(params);
    objects.create(params, sampleRate);
}

void SynthPlugin::run(std::uint32_t frameCount) noexcept SYNTH_NONBLOCKING {
    if (frameCount == 0 || params.envelope == nullptr || left == nullptr || right == nullptr) {
        return;
    }
    for (const float* control : controls) {
        if (control == nullptr) return;
    }
    for (std::size_t i = 0; i < parameterCount; ++i) {
        fields[i]->store(*controls[i]);
    }
    // Straight into the host's two outputs.
    renderVoicePlanar(params, left, right, frameCount);
}
