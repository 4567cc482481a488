#pragma once

#include "audio/AudioBackend.h"
#include "audio/CallbackState.h"
#include "audio/MessageSink.h"
#include "audio/NoteStream.h"
#include "audio/OutputDevice.h"
#include "audio/RecordingTap.h"
#include "audio/StreamWatchdog.h"
#include "dsp/AudioFormat.h"
#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The life of the audio library and of the one output stream: initialisation, the list of output
// devices, start and stop on the user's request, and the shutdown when the window goes. Every
// failing library call is reported through the message sink with the library's own text; misuse
// (start while running, stop while stopped) gets its own message and changes nothing.
//
// A stream can also be lost: its callback stops being called while the library never says so,
// and the calls that end it (abort, close, terminate) then wait for ever on the library's
// callback thread. Such calls run on a helper thread with a bound; a stream whose callback has
// stood still too long, or whose end ran past the bound, is given up, and the library with it:
// no further call reaches it, and sound needs a restart of the program.
class AudioStreamControl {
  public:
    using Clock = StreamWatchdog::Clock;
    using CpuTime = StreamWatchdog::CpuTime;

    // Stream format: the system's audio format as interleaved float32.
    static constexpr int channelCount = AudioFormat::channelCount;
    // Sample rate of every stream whose device takes it, in hertz. A device that refuses it (a
    // JACK or PipeWire server running at 48000 Hz) plays at its own rate instead.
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

    // Why sound needs a restart of the program, as the loss handler is told.
    enum class LossCause {
        // The stream's callback stopped being called, or its end never returned.
        StreamStopped,
        // A JACK device was chosen, but the JACK server the library joined has gone since.
        JackServerGone,
        // A JACK device refused to open, with the library's own text (refusal()).
        JackRefused,
    };
    // What is said of the causes other than a lost stream.
    static constexpr const char* jackServerGoneText =
        "The JACK server that the device list was made with has stopped or started anew.\n"
        "Sound through JACK needs a restart of the program, which joins the server running now.";
    static constexpr const char* jackRefusedLine =
        "The JACK server may have stopped or started anew since the device list was made:\n"
        "a restart of the program joins the server running now.";

    // Longest wait for the library calls of one Stop, or of the whole shutdown, on a stream that
    // may be lost: together with the rest of a close, well within two seconds.
    static constexpr std::chrono::milliseconds defaultCallBound{1200};

    // The processor time this process has used so far.
    static CpuTime processCpuTime();

    // Uses backend for every library call and messages for every message; both must outlive this.
    // callBound is the longest wait on the calls that may join the callback thread; processCpu
    // tells the process's processor time (tests give their own).
    AudioStreamControl(AudioBackend& backend, MessageSink& messages,
                       std::chrono::milliseconds callBound = defaultCallBound,
                       std::function<CpuTime()> processCpu = &processCpuTime);
    AudioStreamControl(const AudioStreamControl&) = delete;
    AudioStreamControl& operator=(const AudioStreamControl&) = delete;

    // Initialises the library. On failure reports it, sets audioError and returns false.
    bool initialise();
    // Every device with at least one output channel, in identifier order. A failing device count
    // is reported and lists nothing; devices without information are skipped.
    std::vector<OutputDevice> outputDevices();
    // Opens a stream on device (paNoDevice when none is chosen) that renders params, and starts
    // it. The stream runs at sampleRate, or at the device's own rate when the device refuses
    // that; voice, whose objects params points to, is built anew for a rate other than its own
    // before the stream starts, and keeps its state otherwise. A stream that opened but failed
    // to start is closed again at once. Once a stream is lost it calls nothing and tells the
    // loss handler again, even before the lost stream is stopped: the library cannot play any
    // more. With notes, the stream plays what its play mode says (the drone, or notes through a
    // player made, like the voice, for the stream's rate before it starts); without, the drone.
    void start(PaDeviceIndex device, SynthParams& params, SignalObjects& voice,
               NoteStream* notes = nullptr);
    // Ends the library's session and begins a new one, so that outputDevices() lists the devices
    // and sound servers there are now; the library is simply initialised when it is not up.
    // Changes nothing and returns false while a stream plays or after one was lost. A session
    // that cannot be ended (the JACK server it joined has gone: the library would crash) is kept
    // and the loss handler told (JackServerGone); a terminate that runs past the bound gives the
    // library up and tells it too. True when a new session is up.
    bool refresh();
    // Ends and closes the running stream; afterwards no stream runs, whatever the library said.
    // The stream is aborted, not drained: a drain can wait for ever on a device that stalls
    // (PulseAudio after quick Start/Stop clicks), and for a voice that sounds on and on the two
    // differ only in the few milliseconds already queued. A lost stream is left as it is; an
    // end that runs past the bound loses the stream and tells the loss handler.
    void stop();
    // Ends and closes a running stream, then terminates the library, reporting each failure.
    // Does nothing when the library never came up or was already shut down, and calls nothing
    // once a stream is lost: the process is ending, and those calls would never return.
    void shutdown();

    // The tap that every stream from the next start on hands what it plays to; null for none.
    // tap must outlive every stream.
    void recordInto(RecordingTap* tap) { recordingTap = tap; }

    // Called on the caller's thread when a stream is found lost, and at every Start after that;
    // also at a Start or refresh that a JACK server which went or refused makes impossible
    // (lossCause() says which). Without a handler those two are reported as messages.
    void onStreamLost(std::function<void()> handler) { lossHandler = std::move(handler); }
    // Called on the caller's thread with what a stream played, once it is closed or given up.
    void onStreamEnded(std::function<void(const StreamTally&)> handler) {
        endHandler = std::move(handler);
    }
    // Why the loss handler was last told.
    LossCause lossCause() const { return cause; }
    // The library's text for the last JackRefused.
    const std::string& refusal() const { return refusalText; }
    // Looks whether the running stream's callback still runs, at time now; a stream found lost
    // is given up and the loss handler told. Returns true while a stream should be watched.
    bool checkStream(Clock::time_point now);
    // True while a stream runs that has not been found lost: the one that checkStream watches.
    bool watching() const { return state == State::Running; }
    // True once a stream has been lost: the library is given up.
    bool streamLost() const { return state == State::LostRunning || state == State::Lost; }

    // Handle of the most recent successful open (kept after the stream is closed), or null.
    PaStream* stream() const { return currentStream; }
    // Sample rate of the most recent successful open, in hertz.
    double streamRate() const { return currentRate; }
    // True when the most recent step of initialisation or of a start failed.
    bool audioError() const { return failed; }
    // True from a successful start until the next stop.
    bool audioRunning() const { return state == State::Running || state == State::LostRunning; }

  private:
    enum class State {
        // The library is not up: before initialise(), after it failed, after shutdown().
        Unusable,
        // The library is up; no stream runs.
        Idle,
        // A stream runs and is watched.
        Running,
        // The running stream was lost and the library given up; it counts as running until Stop.
        LostRunning,
        // A stream was lost and the library given up: nothing reaches the library any more.
        Lost,
    };

    // Reports a failing code and returns true; returns false for paNoError.
    bool failedWith(PaError code);
    // Opens the stream at sampleRate, or, when the device refuses that rate, at its own rate
    // (info's) if that is one the voice can be built for. Sets rate to the rate of the last
    // attempt and returns its code.
    PaError openAtDeviceRate(PaStream** opened, const PaStreamParameters& output,
                             const std::optional<AudioDeviceInfo>& info, double& rate);
    // Aborts and closes the running stream before deadline, reporting each failure; the close
    // follows whatever the abort returned, and afterwards no stream runs. Returns false when a
    // call ran past the deadline: the stream is then given up.
    bool endStream(Clock::time_point deadline);
    // Runs a library call on a helper thread; false when it did not return before deadline.
    // A failure it returns in time is reported.
    bool callWithin(Clock::time_point deadline, std::function<PaError()> call);
    // Gives the stream and the library up.
    void giveUp();
    void tellLoss(LossCause why = LossCause::StreamStopped, std::string libraryText = {});
    void tellEnd();
    // How the current stream stands, for the watchdog.
    StreamWatchdog::Reading reading();

    AudioBackend& backend;
    MessageSink& messages;
    std::chrono::milliseconds callBound;
    std::function<CpuTime()> processCpu;
    PaStream* currentStream = nullptr;
    double currentRate = sampleRate;
    // What the callback of the current stream is handed. Given up with a lost stream and never
    // freed then, since that stream's callback may still come at any time.
    std::unique_ptr<CallbackState> callbackState = std::make_unique<CallbackState>();
    StreamWatchdog watchdog;
    RecordingTap* recordingTap = nullptr;
    std::function<void()> lossHandler;
    std::function<void(const StreamTally&)> endHandler;
    LossCause cause = LossCause::StreamStopped;
    std::string refusalText;
    State state = State::Unusable;
    // The outcome of the most recent initialise() or start(), whatever the state.
    bool failed = false;
};
