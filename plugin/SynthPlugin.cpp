#include "plugin/SynthPlugin.h"

#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "plugin/VoiceRecovery.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<SynthPlugin> SynthPlugin::create(double rate, const LV2_URID_Map* map) {
    const auto asFloat = static_cast<float>(rate);
    // NaN fails the comparison; a rate beyond the float range becomes infinite.
    if (!(asFloat > 0.0f) || !std::isfinite(asFloat)) return nullptr;
    std::unique_ptr<SynthPlugin> plugin(new SynthPlugin(asFloat));
    if (!plugin->midi.mapTypes(map)) return nullptr;
    return plugin;
}

SynthPlugin::SynthPlugin(float rate) : sampleRate(rate), player(rate) {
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
    } else if (port == midiInputPort) {
        midi.connect(data);
    } else if (port == playModePort) {
        modeControl = static_cast<const float*>(data);
    }
}

void SynthPlugin::activate() {
    // Until the new objects exist run() renders silence, should making them fail.
    params.envelope = nullptr;
    // The objects start as the window and synth-render build them, from the start values; the
    // control inputs take over at the first frame.
    applyStartupValues(params);
    objects.create(params, sampleRate);
    player.reset();
}

void SynthPlugin::readControls() SYNTH_NONBLOCKING {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const float value = *controls[i];
        // Not a number or infinite: the last finite value stays.
        if (!std::isfinite(value)) continue;
        const ParameterInfo& info = parameterTable[i];
        fields[i]->store(std::clamp(value, info.minimum, info.maximum));
    }
    const float modeValue = *modeControl;
    if (std::isfinite(modeValue)) {
        const PlayMode chosen = playModeOf(modeValue);
        // Back to the drone, the notes end: none resumes when the notes come back.
        if (chosen != mode && chosen == PlayMode::drone) player.reset();
        mode = chosen;
    }
}

void SynthPlugin::playNotes(std::uint32_t frameCount) SYNTH_NONBLOCKING {
    // The block is cut at each event's frame, so that it sounds from there.
    std::uint32_t done = 0;
    midi.forEachEvent([&](std::uint64_t frame, const std::uint8_t* bytes,
                          std::uint32_t size) SYNTH_NONBLOCKING {
        const auto at = static_cast<std::uint32_t>(std::min<std::uint64_t>(frame, frameCount));
        if (at > done) {
            player.renderPlanar(params, left + done, right + done, at - done);
            done = at;
        }
        player.handle(bytes, size);
    });
    player.renderPlanar(params, left + done, right + done, frameCount - done);
}

void SynthPlugin::run(std::uint32_t frameCount) noexcept SYNTH_NONBLOCKING {
    if (frameCount == 0 || left == nullptr || right == nullptr) return;
    if (params.envelope == nullptr) {
        // Not active: nothing to render, but the host's buffers must not keep what they held.
        std::fill_n(left, frameCount, 0.0f);
        std::fill_n(right, frameCount, 0.0f);
        return;
    }
    for (const float* control : controls) {
        if (control == nullptr) return;
    }
    if (modeControl == nullptr) return;
    readControls();
    if (mode == PlayMode::notes) {
        playNotes(frameCount);
    } else {
        // Straight into the host's two outputs.
        renderVoicePlanar(params, left, right, frameCount);
    }
    recoverFromNonFinite(params, player, left, right, frameCount);
}
