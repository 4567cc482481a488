#pragma once

#include "audio/AudioBackend.h"

// AudioBackend that calls PortAudio v19 itself.
class PortAudioBackend final : public AudioBackend {
  public:
    // Starts Pa_Initialize on a thread of its own, so that the library's device probing (ALSA
    // opens every PCM its configuration defines) overlaps the toolkit's start-up. The next
    // initialise() then waits for that result instead of calling the library again.
    static void initialiseAhead();

    // Pa_Initialize, or the result of the one started by initialiseAhead; then starts watching
    // the JACK server that the library joined, if any.
    PaError initialise() override;
    // Pa_Terminate; skipped (paNoError) when the JACK server that the library joined has gone
    // (even if a new one has started), where the library would abort the process.
    PaError terminate() override;
    // Pa_GetDeviceCount.
    PaDeviceIndex deviceCount() override;
    // Pa_GetDeviceInfo, copied, with its host API's type and name.
    std::optional<AudioDeviceInfo> deviceInfo(PaDeviceIndex device) override;
    // Pa_OpenStream with no input parameters.
    PaError openOutputStream(PaStream** stream, const PaStreamParameters& output, double sampleRate,
                             unsigned long framesPerBuffer, PaStreamFlags flags,
                             PaStreamCallback* callback, void* userData) override;
    // Pa_StartStream.
    PaError startStream(PaStream* stream) override;
    // Pa_IsStreamActive is 1.
    bool streamActive(PaStream* stream) override;
    // Pa_AbortStream.
    PaError abortStream(PaStream* stream) override;
    // Pa_CloseStream.
    PaError closeStream(PaStream* stream) override;
    // Told by the client that joined the server right after the library did.
    bool jackServerGone() override;
    // Pa_GetErrorText.
    std::string errorText(PaError code) override;
};
