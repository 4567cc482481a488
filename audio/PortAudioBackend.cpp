#include "PortAudioBackend.h"

#include "AudioLibraryChatter.h"

#include <jack/jack.h>

#include <future>

namespace {
// The initialisation started ahead, if any; taken by the first initialise().
std::future<PaError>& pendingInitialisation() {
    static std::future<PaError> pending;
    return pending;
}

// True when PortAudio came up with its JACK host and that host's server has gone since. The
// library's JACK termination asserts that the server still answers, and so aborts the process.
bool jackServerGone() {
    if (Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0) return false;
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("synth-probe", JackNoStartServer, &status);
    if (probe == nullptr) return true;
    jack_client_close(probe);
    return false;
}
} // namespace

void PortAudioBackend::initialiseAhead() {
    std::future<PaError>& pending = pendingInitialisation();
    AudioLibraryChatter::quietUnlessDebugging();
    if (!pending.valid()) pending = std::async(std::launch::async, [] { return Pa_Initialize(); });
}

PaError PortAudioBackend::initialise() {
    std::future<PaError>& pending = pendingInitialisation();
    if (pending.valid()) return pending.get();
    AudioLibraryChatter::quietUnlessDebugging();
    return Pa_Initialize();
}

PaError PortAudioBackend::terminate() {
    // Only the process's end terminates the library, so leaving it up is harmless there.
    if (jackServerGone()) return paNoError;
    return Pa_Terminate();
}

PaDeviceIndex PortAudioBackend::deviceCount() {
    return Pa_GetDeviceCount();
}

std::optional<AudioDeviceInfo> PortAudioBackend::deviceInfo(PaDeviceIndex device) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) return std::nullopt;
    return AudioDeviceInfo{info->name != nullptr ? info->name : "", info->maxInputChannels,
                           info->maxOutputChannels, info->defaultHighOutputLatency};
}

PaError PortAudioBackend::openOutputStream(PaStream** stream, const PaStreamParameters& output,
                                           double sampleRate, unsigned long framesPerBuffer,
                                           PaStreamFlags flags, PaStreamCallback* callback,
                                           void* userData) {
    return Pa_OpenStream(stream, nullptr, &output, sampleRate, framesPerBuffer, flags, callback,
                         userData);
}

PaError PortAudioBackend::startStream(PaStream* stream) {
    return Pa_StartStream(stream);
}

PaError PortAudioBackend::abortStream(PaStream* stream) {
    return Pa_AbortStream(stream);
}

PaError PortAudioBackend::closeStream(PaStream* stream) {
    return Pa_CloseStream(stream);
}

std::string PortAudioBackend::errorText(PaError code) {
    const char* text = Pa_GetErrorText(code);
    return text != nullptr ? text : "";
}
