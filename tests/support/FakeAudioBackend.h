#pragma once

#include "audio/AudioBackend.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// An audio library for tests: serves a fixed list of devices, hands out numbered stream handles
// ("#1", "#2", ...), records every call in order and returns a chosen error code from any call,
// or never returns from it, as a library does whose callback thread no longer ends.
class FakeAudioBackend final : public AudioBackend {
  public:
    FakeAudioBackend() = default;
    FakeAudioBackend(const FakeAudioBackend&) = delete;
    FakeAudioBackend& operator=(const FakeAudioBackend&) = delete;
    // Lets hung calls return, and waits until they have left.
    ~FakeAudioBackend() override;

    // The arguments of one openOutputStream call.
    struct OpenCall {
        PaStreamParameters output;
        double sampleRate;
        unsigned long framesPerBuffer;
        PaStreamFlags flags;
        PaStreamCallback* callback;
        void* userData;
    };

    // Devices by identifier; an empty entry is a device without information.
    std::vector<std::optional<AudioDeviceInfo>> devices;
    // Calls in order: "initialise", "terminate", "deviceCount", "deviceInfo 3", "open",
    // "start #1", "abort #1", "close #1". errorText is not recorded. Read it directly only while
    // no call hangs; recordedCalls() otherwise.
    std::vector<std::string> calls;
    // Every openOutputStream call, in order.
    std::vector<OpenCall> opens;
    // Devices that play only at a rate of their own, as a JACK server does: an open at any other
    // rate is refused with paInvalidSampleRate. Other devices take every rate.
    std::map<PaDeviceIndex, double> onlyRate;
    // What streamActive answers, for every stream; it is not recorded.
    bool active = true;
    // What jackServerGone answers; it is not recorded.
    bool jackGone = false;
    // Runs after a call has been recorded, with its record.
    std::function<void(const std::string&)> onCall;

    // Makes every later call of that name ("initialise", "deviceCount", "open", "start", "abort",
    // "close", "terminate") return code; 0 makes it succeed again.
    void fail(const std::string& call, PaError code);
    // Makes every later call of that name ("abort", "close", "terminate") record itself and then
    // never return, until this backend is destroyed.
    void hang(const std::string& call);
    // The calls recorded so far, also those of calls that hang on other threads.
    std::vector<std::string> recordedCalls();
    // The name "#n" of a handle this backend gave out, or "#null".
    static std::string handleName(PaStream* stream);
    // The text errorText gives for code.
    static std::string textFor(PaError code);

    // Records "initialise".
    PaError initialise() override;
    // Records "terminate".
    PaError terminate() override;
    // Records "deviceCount"; the number of devices, or the chosen error code.
    PaDeviceIndex deviceCount() override;
    // Records "deviceInfo <id>"; nothing for an unknown identifier.
    std::optional<AudioDeviceInfo> deviceInfo(PaDeviceIndex device) override;
    // Records "open"; refuses an unknown device, or a rate other than the one of onlyRate, like
    // the library, else hands out "#n".
    PaError openOutputStream(PaStream** stream, const PaStreamParameters& output, double sampleRate,
                             unsigned long framesPerBuffer, PaStreamFlags flags,
                             PaStreamCallback* callback, void* userData) override;
    // Records "start #n".
    PaError startStream(PaStream* stream) override;
    // `active`; not recorded.
    bool streamActive(PaStream* stream) override;
    // Records "abort #n".
    PaError abortStream(PaStream* stream) override;
    // Records "close #n".
    PaError closeStream(PaStream* stream) override;
    // `jackGone`; not recorded.
    bool jackServerGone() override { return jackGone; }
    // textFor(code); not recorded.
    std::string errorText(PaError code) override;

  private:
    PaError record(const std::string& call, const std::string& detail = "");

    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> hanging;
    int hungCalls = 0;
    bool released = false;
    std::map<std::string, PaError> failures;
    // Each handle points at its own number.
    std::vector<std::unique_ptr<int>> handles;
};
