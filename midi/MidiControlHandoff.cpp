/*
 * Passes controller moves from one thread to another through atomics alone. A received message is
 * looked up in the routes, its position overwrites the setting's slot and the pending flag goes
 * up; the GUI lowers the flag first and empties the slots after. Learning runs beside this in one
 * packed word that goes from off to waiting to a catch and back to off, and while it holds a
 * catch, messages are rerouted as if the new binding were already published.
 */
#include "midi/MidiControlHandoff.h"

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
            // The value 0 is a filler, since matching looks only at channel and controller.
            // Entries change one by one, so a message arriving meanwhile may meet the old or the
            // new route.
            const std::optional<std::size_t> setting = map.settingFor(
                {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(controller), 0});
            routes[channel][controller].store(setting ? static_cast<std::int8_t>(*setting)
                                                      : noSetting,
                                              std::memory_order_relaxed);
        }
    }
}

bool MidiControlHandoff::receive(const ControlChange& change) SYNTH_NONBLOCKING {
    if (change.channel >= midiChannelCount || change.controller >= midiControllerCount ||
        change.value > midiTopValue) {
        return false;
    }
    const std::int8_t routed =
        routes[change.channel][change.controller].load(std::memory_order_relaxed);
    std::uint32_t state = learn.load(std::memory_order_acquire);
    if (state == learnWaiting) {
        // The first message is caught and moves nothing; it names the control's old owner.
        const std::uint32_t owner =
            routed == noSetting ? noOwner : static_cast<std::uint32_t>(routed);
        // Channel 2, controller 20, value 64 and owner 5 pack to 0x85021440.
        const std::uint32_t caught = caughtFlag | (owner << ownerShift) |
                                     (std::uint32_t{change.channel} << 16) |
                                     (std::uint32_t{change.controller} << 8) | change.value;
        // Fails only when the learn state changed since it was loaded; `state` then holds the new
        // one, and the message is routed by that below.
        if (learn.compare_exchange_strong(state, caught, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
            return !pending.exchange(true, std::memory_order_acq_rel);
        }
    }
    const std::int8_t setting =
        (state & caughtFlag) != 0 ? routeWhileCaught(state, change) : routed;
    if (setting == noSetting) return false;
    positions[static_cast<std::size_t>(setting)].store(sliderPositionForValue(change.value),
                                                       std::memory_order_relaxed);
    // After the store: a GUI that clears the flag after this sees the position.
    return !pending.exchange(true, std::memory_order_acq_rel);
}

bool MidiControlHandoff::claims(const ControlChange& change) const SYNTH_NONBLOCKING {
    if (change.channel >= midiChannelCount || change.controller >= midiControllerCount) {
        return false;
    }
    const std::uint32_t state = learn.load(std::memory_order_acquire);
    if (state == learnWaiting) return true;
    const std::int8_t setting =
        (state & caughtFlag) != 0
            ? routeWhileCaught(state, change)
            : routes[change.channel][change.controller].load(std::memory_order_relaxed);
    return setting != noSetting;
}

void MidiControlHandoff::beginTaking() {
    // Has to come before the slots are taken: lowered afterwards, it could wipe out the wake for a
    // position stored in between. The acquire half makes positions stored before the flag went up
    // visible here.
    pending.exchange(false, std::memory_order_acq_rel);
}

std::optional<int> MidiControlHandoff::takePosition(std::size_t index) {
    // Reading and emptying are one step, so a position stored at the same moment is either
    // returned now or kept for the next call.
    const int position = positions[index].exchange(noPosition, std::memory_order_relaxed);
    if (position == noPosition) return std::nullopt;
    return position;
}

std::int8_t MidiControlHandoff::routeWhileCaught(std::uint32_t caught,
                                                 const ControlChange& change) const
    SYNTH_NONBLOCKING {
    // Relaxed is enough: the caller's acquire load of the catch already makes the learner's store
    // visible.
    const std::int8_t learning = learner.load(std::memory_order_relaxed);
    if (change.channel == ((caught >> 16) & 0x0F) && change.controller == ((caught >> 8) & 0x7F)) {
        return learning;
    }
    const std::int8_t routed =
        routes[change.channel][change.controller].load(std::memory_order_relaxed);
    // With no old owner this is 127, which no setting index reaches, so the comparison below never
    // matches by accident.
    const std::uint32_t owner = (caught >> ownerShift) & 0x7F;
    // The old owner loses the control (its binding overlapped the caught one, so it goes
    // whole), and the learner's old control is replaced.
    if (routed != noSetting &&
        (static_cast<std::uint32_t>(routed) == owner || routed == learning)) {
        return noSetting;
    }
    return routed;
}

void MidiControlHandoff::startLearning(std::size_t index) {
    // Stored before the release below, so whoever sees the waiting state also sees which setting
    // is learning.
    learner.store(static_cast<std::int8_t>(index), std::memory_order_relaxed);
    learn.store(learnWaiting, std::memory_order_release);
}

void MidiControlHandoff::stopLearning() {
    learn.store(learnOff, std::memory_order_release);
}

std::optional<ControlChange> MidiControlHandoff::unpack(std::uint32_t state) {
    if ((state & caughtFlag) == 0) return std::nullopt;
    return ControlChange{static_cast<std::uint8_t>((state >> 16) & 0xFF),
                         static_cast<std::uint8_t>((state >> 8) & 0xFF),
                         static_cast<std::uint8_t>(state & 0xFF)};
}

std::optional<ControlChange> MidiControlHandoff::learnt() const {
    return unpack(learn.load(std::memory_order_acquire));
}

std::optional<ControlChange> MidiControlHandoff::takeLearnt() {
    std::uint32_t state = learn.load(std::memory_order_acquire);
    if ((state & caughtFlag) == 0) return std::nullopt;
    // Takes the catch only if the word still holds the one just read, so a catch is handed out
    // once.
    if (!learn.compare_exchange_strong(state, learnOff, std::memory_order_acquire)) {
        return std::nullopt;
    }
    return unpack(state);
}
