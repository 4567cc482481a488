#pragma once

#include "audio/AudioDeviceInfo.h"

#include <portaudio.h>

#include <optional>
#include <string>

// The audio library as the stream control uses it: one call for each library function, with the
// library's own error codes, so that tests can put a library in its place that fails any call.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Pa_Initialize.
    virtual PaError initialise() = 0;
    // Pa_Terminate.
    virtual PaError terminate() = 0;
    // Pa_GetDeviceCount: the number of devices, or a negative error code.
    virtual PaDeviceIndex deviceCount() = 0;
    // Pa_GetDeviceInfo: nothing for an identifier the library does not know.
    virtual std::optional<AudioDeviceInfo> deviceInfo(PaDeviceIndex device) = 0;
    // Pa_OpenStream with output parameters only (no input); the handle goes to *stream.
    virtual PaError openOutputStream(PaStream** stream, const PaStreamParameters& output,
                                     double sampleRate, unsigned long framesPerBuffer,
                                     PaStreamFlags flags, PaStreamCallback* callback,
                                     void* userData) = 0;
    // Pa_StartStream.
    virtual PaError startStream(PaStream* stream) = 0;
    // Pa_IsStreamActive: true while the library runs the stream. Only reads a flag: it never
    // waits, even on a lost stream.
    virtual bool streamActive(PaStream* stream) = 0;
    // Pa_AbortStream: ends the stream at once, dropping what is queued, once the callback is no
    // longer called.
    virtual PaError abortStream(PaStream* stream) = 0;
    // Pa_CloseStream.
    virtual PaError closeStream(PaStream* stream) = 0;
    // True when the JACK server that the library joined at initialisation has gone since (ended,
    // or ended and started anew under the same name). The library still holds its client of the
    // old server: opening a JACK device, or terminating, would then crash the process.
    virtual bool jackServerGone() = 0;
    // Pa_GetErrorText: the library's message for an error code.
    virtual std::string errorText(PaError code) = 0;
};
