#include "AudioStreamControl.h"

#include "RenderAudio.h"

AudioStreamControl::AudioStreamControl(AudioBackend& backend, MessageSink& messages)
    : backend(backend), messages(messages) {}

bool AudioStreamControl::initialise() {
    running = false;
    if (failedWith(backend.initialise())) {
        // Without the library there is nothing to terminate later.
        failed = true;
        return false;
    }
    failed = false;
    ready = true;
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
    if (running) {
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

    PaStream* opened = nullptr;
    if (failedWith(backend.openOutputStream(&opened, output, sampleRate, framesPerBuffer, paNoFlag,
                                            &RenderAudio, &params))) {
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
    running = true;
}

void AudioStreamControl::stop() {
    if (!running) {
        messages.showMessage(alreadyStoppedText, misuseCaption);
        return;
    }
    endStream();
}

void AudioStreamControl::shutdown() {
    if (!ready) return;
    if (running) endStream();
    failedWith(backend.terminate());
    ready = false;
}

bool AudioStreamControl::failedWith(PaError code) {
    if (code == paNoError) return false;
    messages.showMessage(backend.errorText(code), errorCaption);
    return true;
}

void AudioStreamControl::endStream() {
    failedWith(backend.abortStream(currentStream));
    failedWith(backend.closeStream(currentStream));
    running = false;
}
