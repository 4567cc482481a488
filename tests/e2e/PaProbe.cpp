// Asks PortAudio, in the caller's environment, what the synthesizer would see, through the
// synthesizer's own stream control, so that the device rule and the stream are the window's.
//
//   pa-probe rows            the device list's rows, one name per line, in the window's order
//   pa-probe latency NAME    opens and starts an output stream on device NAME as Start Audio
//                            does, and prints the rate it plays at and the output latency
//                            PortAudio reports for it
//
// The tests use "rows" to find which row of the window's list holds a device, and the
// measurements use "latency", since the window does not show the figure.
#include "audio/AudioStreamControl.h"
#include "audio/MessageSink.h"
#include "audio/PortAudioBackend.h"
#include "engine/ParameterTable.h"
#include "engine/SignalObjects.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where the window shows a message box, the probe prints a line and remembers the failure.
class StderrMessageSink final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "pa-probe: %s: %s\n", caption.c_str(), text.c_str());
        failed = true;
    }
    bool failed = false;
};

int printRows(const std::vector<OutputDevice>& devices) {
    for (const OutputDevice& device : devices)
        std::printf("%s\n", device.name.c_str());
    return 0;
}

int printLatency(AudioStreamControl& control, PortAudioBackend& backend,
                 const std::vector<OutputDevice>& devices, const char* name,
                 StderrMessageSink& messages) {
    const OutputDevice* chosen = nullptr;
    for (const OutputDevice& device : devices) {
        if (device.name == name) {
            chosen = &device;
            break;
        }
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "pa-probe: no listed device named \"%s\"\n", name);
        return 1;
    }
    // The start-up voice, silent: every amplitude starts at 0.
    SynthParams params;
    applyStartupValues(params);
    SignalObjects signals;
    signals.create(params);
    control.start(chosen->id, params, signals);
    if (!control.audioRunning()) return 1;
    const PaStreamInfo* info = Pa_GetStreamInfo(control.stream());
    const double suggested = backend.deviceInfo(chosen->id)->defaultHighOutputLatency;
    std::printf("%s: %.0f Hz, suggested %.1f ms, reported output latency %.1f ms\n", name,
                control.streamRate(), suggested * 1000.0,
                info != nullptr ? info->outputLatency * 1000.0 : 0.0);
    control.stop();
    return messages.failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool rows = argc == 2 && std::strcmp(argv[1], "rows") == 0;
    const bool latency = argc == 3 && std::strcmp(argv[1], "latency") == 0;
    if (!rows && !latency) {
        std::fprintf(stderr, "usage: pa-probe rows | pa-probe latency NAME\n");
        return 2;
    }
    PortAudioBackend backend;
    StderrMessageSink messages;
    AudioStreamControl control(backend, messages);
    if (!control.initialise()) return 1;
    const std::vector<OutputDevice> devices = control.outputDevices();
    const int result =
        rows ? printRows(devices) : printLatency(control, backend, devices, argv[2], messages);
    control.shutdown();
    return result;
}
