#pragma once

#include <portaudio.h>

#include <string>

// A device that can play, as the window's device list shows it.
struct OutputDevice {
    // The library's identifier for the device.
    PaDeviceIndex id;
    // The name exactly as the library reports it.
    std::string name;
    // The audio system the device goes through, as AudioDeviceInfo says it.
    PaHostApiTypeId hostApiType = paInDevelopment;
    std::string hostApiName{};
};
