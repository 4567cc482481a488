#pragma once

#include "audio/OutputDevice.h"

#include <string>

// Which audio system a device-list row plays through, in words a musician picks a row by: the
// library's own JACK client ("system"), ALSA's plugins for JACK, PulseAudio or PipeWire, or a
// card through ALSA. Rows such as "jack" and "system" both look like JACK; this tells them apart.
class DeviceRoute {
  public:
    // One line, e.g. "Plays through JACK directly: the row to pick for a JACK server".
    static std::string describe(const OutputDevice& device);
};
