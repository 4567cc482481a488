#pragma once

#include "AudioBackend.h"
#include "AudioFormat.h"
#include "MessageSink.h"
#include "OutputDevice.h"
#include "SynthParams.h"

#include <string>
#include <vector>

// The life of the audio library and of the one output stream: initialisation, the list of output
// devices, start and stop on the user's request, and the shutdown when the window goes. Every
// failing library call is reported through the message sink with the library's own text; misuse
// (start while running, stop while stopped) gets its own message and changes nothing.
class AudioStreamControl {
  public:
    // Stream format: the system's audio format as interleaved float32.
    static constexpr int channelCount = AudioFormat::channelCount;
    // Sample rate of every stream, in hertz.
    static constexpr double sampleRate = AudioFormat::sampleRate;
    // Frames the library asks the callback for at a time.
    static constexpr unsigned long framesPerBuffer = AudioFormat::framesPerCallback;

    // Caption of every library failure.
    static constexpr const char* errorCaption = "PortAudio Error";
    // Caption of the misuse messages.
    static constexpr const char* misuseCaption = "Brenlow's Real Time Synth";
    // Start pressed while a stream runs.
    static constexpr const char* alreadyRunningText =
        "Audio is already running, you incorrigible nincompoop!";
    // Stop pressed while no stream runs.
    static constexpr const char* alreadyStoppedText =
        "Audio is already stopped, you heathen philistine!";

    // Uses backend for every library call and messages for every message; both must outlive this.
    AudioStreamControl(AudioBackend& backend, MessageSink& messages);
    AudioStreamControl(const AudioStreamControl&) = delete;
    AudioStreamControl& operator=(const AudioStreamControl&) = delete;

    // Initialises the library. On failure reports it, sets audioError and returns false.
    bool initialise();
    // Every device with at least one output channel, in identifier order. A failing device count
    // is reported and lists nothing; devices without information are skipped.
    std::vector<OutputDevice> outputDevices();
    // Opens a stream on device (paNoDevice when none is chosen) that renders params, and starts
    // it. A stream that opened but failed to start is closed again at once.
    void start(PaDeviceIndex device, SynthParams& params);
    // Ends and closes the running stream; afterwards no stream runs, whatever the library said.
    // The stream is aborted, not drained: a drain can wait for ever on a device that stalls
    // (PulseAudio after quick Start/Stop clicks), and for a voice that sounds on and on the two
    // differ only in the few milliseconds already queued.
    void stop();
    // Ends and closes a running stream, then terminates the library, reporting each failure.
    // Does nothing when the library never came up or was already shut down.
    void shutdown();

    // Handle of the most recent successful open (kept after the stream is closed), or null.
    PaStream* stream() const { return currentStream; }
    // True when the most recent step of initialisation or of a start failed.
    bool audioError() const { return failed; }
    // True from a successful start until the next stop.
    bool audioRunning() const { return running; }

  private:
    // Reports a failing code and returns true; returns false for paNoError.
    bool failedWith(PaError code);
    // Aborts and closes the running stream, reporting each failure; the close follows whatever
    // the abort returned, and afterwards no stream runs.
    void endStream();

    AudioBackend& backend;
    MessageSink& messages;
    PaStream* currentStream = nullptr;
    bool failed = false;
    bool running = false;
    bool ready = false;
};
