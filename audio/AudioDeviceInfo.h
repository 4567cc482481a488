#pragma once

#include <portaudio.h>

#include <string>

// What the stream control reads about one device.
struct AudioDeviceInfo {
    // The name exactly as the library reports it.
    std::string name;
    // Channels the device can record.
    int maxInputChannels = 0;
    // Channels the device can play.
    int maxOutputChannels = 0;
    // Output latency, in seconds, that the library suggests for robust playback.
    double defaultHighOutputLatency = 0.0;
    // The rate the device plays at by itself, in hertz (a JACK server's own rate); 0 when the
    // library does not say.
    double defaultSampleRate = 0.0;
    // The audio system the library reaches the device through (paALSA, paJACK...), and its name
    // as the library gives it ("ALSA", "JACK Audio Connection Kit"); empty when it does not say.
    PaHostApiTypeId hostApiType = paInDevelopment;
    std::string hostApiName{};
};
