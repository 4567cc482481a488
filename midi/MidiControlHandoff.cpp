#include "MidiControlHandoff.h"

MidiControlHandoff::MidiControlHandoff() {
    for (auto& channel : routes) {
        for (auto& route : channel)
            route.store(noSetting, std::memory_order_relaxed);
    }
    for (auto& position : positions)
        position.store(noPosition, std::memory_order_relaxed);
}

void MidiControlHandoff::publish(const MidiControlMap& map) {
    for (int channel = 0; channel < midiChannelCount; ++channel) {
        for (int controller = 0; controller < midiControllerCount; ++controller) {
            const std::optional<std::size_t> setting = map.settingFor(
                {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(controller), 0});
            routes[channel][controller].store(setting ? static_cast<std::int8_t>(*setting)
                                                      : noSetting,
                                              std::memory_order_relaxed);
        }
    }
}

void MidiControlHandoff::receive(const ControlChange& change) SYNTH_NONBLOCKING {
    if (change.channel >= midiChannelCount || change.controller >= midiControllerCount ||
        change.value > midiTopValue) {
        return;
    }
    std::uint32_t expected = learnWaiting;
    const std::uint32_t caught = caughtFlag | (std::uint32_t{change.channel} << 16) |
                                 (std::uint32_t{change.controller} << 8) | change.value;
    // While learning, the first message is caught and moves nothing; later ones route as usual.
    if (learn.load(std::memory_order_relaxed) == learnWaiting &&
        learn.compare_exchange_strong(expected, caught, std::memory_order_release,
                                      std::memory_order_relaxed)) {
        return;
    }
    const std::int8_t setting =
        routes[change.channel][change.controller].load(std::memory_order_relaxed);
    if (setting == noSetting) return;
    positions[static_cast<std::size_t>(setting)].store(sliderPositionForValue(change.value),
                                                       std::memory_order_relaxed);
}

std::optional<int> MidiControlHandoff::takePosition(std::size_t index) {
    const int position = positions[index].exchange(noPosition, std::memory_order_relaxed);
    if (position == noPosition) return std::nullopt;
    return position;
}

void MidiControlHandoff::startLearning() {
    learn.store(learnWaiting, std::memory_order_relaxed);
}

void MidiControlHandoff::stopLearning() {
    learn.store(learnOff, std::memory_order_relaxed);
}

std::optional<ControlChange> MidiControlHandoff::takeLearnt() {
    std::uint32_t state = learn.load(std::memory_order_acquire);
    if ((state & caughtFlag) == 0) return std::nullopt;
    if (!learn.compare_exchange_strong(state, learnOff, std::memory_order_acquire)) {
        return std::nullopt;
    }
    return ControlChange{static_cast<std::uint8_t>((state >> 16) & 0xFF),
                         static_cast<std::uint8_t>((state >> 8) & 0xFF),
                         static_cast<std::uint8_t>(state & 0xFF)};
}
