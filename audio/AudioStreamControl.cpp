#include "AudioStreamControl.h"

#include "BoundedCall.h"

#include <ctime>

AudioStreamControl::CpuTime AudioStreamControl::processCpuTime() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return CpuTime(static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9);
}

AudioStreamControl::AudioStreamControl(AudioBackend& backend, MessageSink& messages,
                                       std::chrono::milliseconds callBound,
                                       std::function<CpuTime()> processCpu)
    : backend(backend), messages(messages), callBound(callBound),
      processCpu(std::move(processCpu)) {}

bool AudioStreamControl::initialise() {
    if (failedWith(backend.initialise())) {
        // Without the library there is nothing to terminate later.
        failed = true;
        return false;
    }
    failed = false;
    state = State::Idle;
    return true;
}

std::vector<OutputDevice> AudioStreamControl::outputDevices() {
    std::vector<OutputDevice> devices;
    const PaDeviceIndex count = backend.deviceCount();
    // Version 19 returns a negative error code instead of a count.
    if (count < 0) {
        failedWith(count);
        return devices;
    }
    for (PaDeviceIndex id = 0; id < count; ++id) {
        const std::optional<AudioDeviceInfo> info = backend.deviceInfo(id);
        if (info && info->maxOutputChannels > 0) devices.push_back({id, info->name});
    }
    return devices;
}

void AudioStreamControl::start(PaDeviceIndex device, SynthParams& params) {
    // A lost stream runs no more, though it counts as running until Stop.
    if (streamLost()) {
        tellLoss();
        return;
    }
    if (state == State::Running) {
        messages.showMessage(alreadyRunningText, misuseCaption);
        return;
    }
    PaStreamParameters output{};
    output.device = device;
    output.channelCount = channelCount;
    output.sampleFormat = paFloat32;
    output.hostApiSpecificStreamInfo = nullptr;
    // The high latency: the low default underruns audibly on ALSA and through PulseAudio.
    if (device != paNoDevice) {
        if (const std::optional<AudioDeviceInfo> info = backend.deviceInfo(device)) {
            output.suggestedLatency = info->defaultHighOutputLatency;
        }
    }

    heartbeat->params = &params;
    PaStream* opened = nullptr;
    if (failedWith(backend.openOutputStream(&opened, output, sampleRate, framesPerBuffer, paNoFlag,
                                            &renderAndCount, heartbeat.get()))) {
        failed = true;
        return;
    }
    currentStream = opened;
    failed = false;
    if (failedWith(backend.startStream(currentStream))) {
        failed = true;
        // An open stream that never started still holds the device.
        failedWith(backend.closeStream(currentStream));
        return;
    }
    failed = false;
    state = State::Running;
    watchdog.watch(reading(), Clock::now());
}

void AudioStreamControl::stop() {
    if (!audioRunning()) {
        messages.showMessage(alreadyStoppedText, misuseCaption);
        return;
    }
    if (state == State::LostRunning) {
        // Nothing of a lost stream can be ended; the user only asks for silence, which it is.
        state = State::Lost;
        return;
    }
    if (!endStream(Clock::now() + callBound)) tellLoss();
}

void AudioStreamControl::shutdown() {
    if (state == State::Unusable || streamLost()) return;
    // One bound for the whole close of the window.
    const Clock::time_point deadline = Clock::now() + callBound;
    if (state == State::Running && !endStream(deadline)) return;
    AudioBackend& library = backend;
    callWithin(deadline, [&library] { return library.terminate(); });
    state = State::Unusable;
}

bool AudioStreamControl::checkStream(Clock::time_point now) {
    if (!watching()) return false;
    const auto verdict = watchdog.check(reading(), now);
    if (verdict != StreamWatchdog::Verdict::lost) return true;
    giveUp();
    tellLoss();
    return false;
}

bool AudioStreamControl::failedWith(PaError code) {
    if (code == paNoError) return false;
    messages.showMessage(backend.errorText(code), errorCaption);
    return true;
}

bool AudioStreamControl::endStream(Clock::time_point deadline) {
    PaStream* const ending = currentStream;
    AudioBackend& library = backend;
    watchdog.release();
    state = State::Idle;
    // The close follows whatever the abort returned, but not an abort that never returned: it
    // would wait on the same thread. Failures are shown once both calls are done, so that the
    // time a box is open does not count against the close.
    const std::optional<int> aborted =
        callBefore(deadline, [&library, ending] { return library.abortStream(ending); });
    std::optional<int> closed;
    if (aborted) {
        closed = callBefore(deadline, [&library, ending] { return library.closeStream(ending); });
    }
    if (!closed) giveUp();
    if (aborted) failedWith(*aborted);
    if (closed) failedWith(*closed);
    return closed.has_value();
}

bool AudioStreamControl::callWithin(Clock::time_point deadline, std::function<PaError()> call) {
    const std::optional<int> code = callBefore(deadline, std::move(call));
    if (!code) return false;
    failedWith(*code);
    return true;
}

void AudioStreamControl::giveUp() {
    state = state == State::Running ? State::LostRunning : State::Lost;
    watchdog.release();
    heartbeat->abandoned.store(true, std::memory_order_relaxed);
    // Never freed, since the lost stream's callback may still come; kept where the process can
    // still reach it, so that leak checkers see a deliberate keep, not a leak.
    static auto* abandoned = new std::vector<StreamHeartbeat*>;
    abandoned->push_back(heartbeat.release());
}

StreamWatchdog::Reading AudioStreamControl::reading() {
    return {heartbeat->runs.load(std::memory_order_relaxed), backend.streamActive(currentStream),
            processCpu()};
}

void AudioStreamControl::tellLoss() {
    if (lossHandler) lossHandler();
}
