/*
 * Passes the backend's calls on to PortAudio and turns its null results into empty values.
 * Initialisation may run ahead on another thread: initialiseAhead() leaves a future behind, and
 * the next initialise() collects its result. A successful initialise() starts the JACK watch,
 * which terminate() and jackServerGone() ask later.
 */
#include "audio/PortAudioBackend.h"

#include "audio/JackServerWatch.h"
#include "process/AudioLibraryChatter.h"

#include <future>

namespace {
// The initialisation started ahead, if any; taken by the first initialise().
std::future<PaError>& pendingInitialisation() {
    // One future for the whole process, since initialiseAhead() is static and has no backend
    // object to keep it in. If nobody collects it, its destructor waits for the thread at exit, as
    // futures from std::async do.
    static std::future<PaError> pending;
    return pending;
}

} // namespace

void PortAudioBackend::initialiseAhead() {
    std::future<PaError>& pending = pendingInitialisation();
    AudioLibraryChatter::quietUnlessDebugging();
    // A second call while a future is held starts nothing: assigning over it would first wait for
    // the running thread and then discard its result.
    if (!pending.valid()) pending = std::async(std::launch::async, [] { return Pa_Initialize(); });
}

PaError PortAudioBackend::initialise() {
    std::future<PaError>& pending = pendingInitialisation();
    PaError code = paNoError;
    if (pending.valid()) {
        // get() waits for the thread and leaves the future invalid, so a later initialise(), for
        // instance after terminate(), calls the library itself.
        code = pending.get();
    } else {
        AudioLibraryChatter::quietUnlessDebugging();
        code = Pa_Initialize();
    }
    if (code == paNoError) JackServerWatch::start();
    return code;
}

PaError PortAudioBackend::terminate() {
    // Only the process's end terminates the library, so leaving it up is harmless there.
    if (JackServerWatch::serverGone()) return paNoError;
    JackServerWatch::stop();
    return Pa_Terminate();
}

PaDeviceIndex PortAudioBackend::deviceCount() {
    return Pa_GetDeviceCount();
}

std::optional<AudioDeviceInfo> PortAudioBackend::deviceInfo(PaDeviceIndex device) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) return std::nullopt;
    AudioDeviceInfo copied{info->name != nullptr ? info->name : "", info->maxInputChannels,
                           info->maxOutputChannels, info->defaultHighOutputLatency,
                           info->defaultSampleRate};
    if (const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi); host != nullptr) {
        copied.hostApiType = host->type;
        copied.hostApiName = host->name != nullptr ? host->name : "";
    }
    return copied;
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

bool PortAudioBackend::streamActive(PaStream* stream) {
    // A negative error code counts as not active too; a plain conversion to bool would take it for
    // an active stream.
    return Pa_IsStreamActive(stream) == 1;
}

PaError PortAudioBackend::abortStream(PaStream* stream) {
    return Pa_AbortStream(stream);
}

PaError PortAudioBackend::closeStream(PaStream* stream) {
    return Pa_CloseStream(stream);
}

bool PortAudioBackend::jackServerGone() {
    return JackServerWatch::serverGone();
}

std::string PortAudioBackend::errorText(PaError code) {
    const char* text = Pa_GetErrorText(code);
    return text != nullptr ? text : "";
}
