#include "audio/AudioStreamControl.h"

#include "audio/BoundedCall.h"

#include <cmath>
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
        if (info && info->maxOutputChannels > 0) {
            devices.push_back({id, info->name, info->hostApiType, info->hostApiName});
        }
    }
    return devices;
}

void AudioStreamControl::start(PaDeviceIndex device, SynthParams& params, SignalObjects& voice,
                               NoteStream* notes) {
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
    std::optional<AudioDeviceInfo> info;
    // The high latency: the low default underruns audibly on ALSA and through PulseAudio.
    if (device != paNoDevice) {
        info = backend.deviceInfo(device);
        if (info) output.suggestedLatency = info->defaultHighOutputLatency;
    }

    const bool throughJack = info && info->hostApiType == paJACK;
    if (throughJack && backend.jackServerGone()) {
        // The library's JACK client belongs to the server that went: an open would crash.
        failed = true;
        tellLoss(LossCause::JackServerGone);
        return;
    }

    callbackState->params = &params;
    callbackState->notes = notes;
    callbackState->tap = recordingTap;
    PaStream* opened = nullptr;
    double rate = sampleRate;
    const PaError openCode = openAtDeviceRate(&opened, output, info, rate);
    if (openCode != paNoError) {
        failed = true;
        // A JACK server that restarted unnoticed refuses with words that mislead ("Insufficient
        // memory"); a new session is what helps.
        if (throughJack) {
            tellLoss(LossCause::JackRefused, backend.errorText(openCode));
        } else {
            failedWith(openCode);
        }
        return;
    }
    currentStream = opened;
    currentRate = rate;
    callbackState->resetTally();
    // No callback comes before the start, so the objects can still be replaced. Pitches and
    // envelope times hold only at the rate the objects were built for.
    if (voice.rate() != static_cast<float>(rate)) voice.create(params, static_cast<float>(rate));
    if (notes != nullptr) notes->prepare(static_cast<float>(rate));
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

PaError AudioStreamControl::openAtDeviceRate(PaStream** opened, const PaStreamParameters& output,
                                             const std::optional<AudioDeviceInfo>& info,
                                             double& rate) {
    rate = sampleRate;
    const PaError code = backend.openOutputStream(opened, output, rate, framesPerBuffer, paNoFlag,
                                                  &renderAndCount, callbackState.get());
    if (code != paInvalidSampleRate || !info) return code;
    const double own = info->defaultSampleRate;
    // Only a whole rate the voice is made for is worth a second attempt; otherwise the refusal
    // of the system's rate is what the user hears of.
    if (own == sampleRate || own != std::floor(own) || own < AudioFormat::lowestSampleRate ||
        own > AudioFormat::highestSampleRate) {
        return code;
    }
    rate = own;
    return backend.openOutputStream(opened, output, rate, framesPerBuffer, paNoFlag,
                                    &renderAndCount, callbackState.get());
}

bool AudioStreamControl::refresh() {
    if (state == State::Idle) {
        if (backend.jackServerGone()) {
            tellLoss(LossCause::JackServerGone);
            return false;
        }
        AudioBackend& library = backend;
        if (!callWithin(Clock::now() + callBound, [&library] { return library.terminate(); })) {
            giveUp();
            tellLoss(LossCause::JackServerGone);
            return false;
        }
        state = State::Unusable;
    }
    if (state != State::Unusable) return false;
    return initialise();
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
    if (closed) tellEnd();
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
    callbackState->abandoned.store(true, std::memory_order_relaxed);
    tellEnd();
    // Never freed, since the lost stream's callback may still come; kept where the process can
    // still reach it, so that leak checkers see a deliberate keep, not a leak.
    static auto* abandoned = new std::vector<CallbackState*>;
    abandoned->push_back(callbackState.release());
}

StreamWatchdog::Reading AudioStreamControl::reading() {
    return {callbackState->runs.load(std::memory_order_relaxed), backend.streamActive(currentStream),
            processCpu()};
}

void AudioStreamControl::tellEnd() {
    if (endHandler) endHandler(callbackState->tally());
}

void AudioStreamControl::tellLoss(LossCause why, std::string libraryText) {
    cause = why;
    refusalText = std::move(libraryText);
    if (lossHandler) {
        lossHandler();
    } else if (why == LossCause::JackServerGone) {
        messages.showMessage(jackServerGoneText, errorCaption);
    } else if (why == LossCause::JackRefused) {
        messages.showMessage(refusalText + "\n\n" + jackRefusedLine, errorCaption);
    }
}
