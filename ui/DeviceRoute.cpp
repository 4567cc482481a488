/*
 * Picks one sentence by the row's host API first and, under ALSA only, by its name, so a row
 * called "jack" from another API never gets the plugin's text.
 */
#include "ui/DeviceRoute.h"

std::string DeviceRoute::describe(const OutputDevice& device) {
    if (device.hostApiType == paJACK) {
        return "Plays through JACK directly (a JACK client of its own, at the server's rate): "
               "the row to pick for a JACK server";
    }
    if (device.hostApiType == paALSA) {
        // ALSA's plugins from libasound2-plugins and PipeWire name their devices so.
        if (device.name == "jack") {
            return "Plays through ALSA's JACK plugin; for a JACK server the row \"system\" "
                   "(JACK directly) is the one to pick";
        }
        if (device.name == "pulse") return "Plays through ALSA's PulseAudio plugin";
        if (device.name == "pipewire") return "Plays through ALSA's PipeWire plugin";
        return "Plays through ALSA";
    }
    // Without this check an API with no name would leave the sentence unfinished.
    if (device.hostApiName.empty()) return "Plays through the audio library";
    return "Plays through " + device.hostApiName;
}
