/*
 * Plays the audio library for tests: the calls it logs go through record(), which notes the call,
 * then either blocks or returns the code chosen for that name. The mutex guards the log, the
 * chosen failures and the hanging names, while devices, opens, onlyRate and handles are used
 * without it. A hung call sleeps on the condition variable until the destructor sets released.
 */
#include "tests/support/FakeAudioBackend.h"

FakeAudioBackend::~FakeAudioBackend() {
    std::unique_lock lock(mutex);
    released = true;
    changed.notify_all();
    // Woken calls still touch the mutex and hungCalls, so the members must outlive the last of
    // them; wait gives up the lock meanwhile, letting them count down to 0.
    changed.wait(lock, [this] { return hungCalls == 0; });
}

void FakeAudioBackend::hang(const std::string& call) {
    const std::lock_guard lock(mutex);
    hanging.insert(call);
}

std::vector<std::string> FakeAudioBackend::recordedCalls() {
    const std::lock_guard lock(mutex);
    return calls;
}

void FakeAudioBackend::fail(const std::string& call, PaError code) {
    const std::lock_guard lock(mutex);
    failures[call] = code;
}

std::string FakeAudioBackend::handleName(PaStream* stream) {
    if (stream == nullptr) return "#null";
    // Appended: the README's notes for developers on -Wrestrict.
    std::string name = "#";
    name += std::to_string(*static_cast<const int*>(stream));
    return name;
}

std::string FakeAudioBackend::textFor(PaError code) {
    return "fake error " + std::to_string(code);
}

PaError FakeAudioBackend::record(const std::string& call, const std::string& detail) {
    const std::string entry = detail.empty() ? call : call + " " + detail;
    std::unique_lock lock(mutex);
    calls.push_back(entry);
    // A hang wins over a chosen failure: once released, the call skips onCall and returns
    // paNoError.
    if (hanging.count(call) != 0) {
        ++hungCalls;
        changed.wait(lock, [this] { return released; });
        --hungCalls;
        changed.notify_all();
        return paNoError;
    }
    const auto it = failures.find(call);
    const PaError code = it == failures.end() ? paNoError : it->second;
    // Unlocked first, so that onCall may itself use recordedCalls(), fail() or hang() without
    // deadlock. As code is already read, a fail() made there counts from the next call on.
    lock.unlock();
    if (onCall) onCall(entry);
    return code;
}

PaError FakeAudioBackend::initialise() {
    return record("initialise");
}

PaError FakeAudioBackend::terminate() {
    return record("terminate");
}

PaDeviceIndex FakeAudioBackend::deviceCount() {
    const PaError code = record("deviceCount");
    return code != paNoError ? code : static_cast<PaDeviceIndex>(devices.size());
}

std::optional<AudioDeviceInfo> FakeAudioBackend::deviceInfo(PaDeviceIndex device) {
    record("deviceInfo", std::to_string(device));
    if (device < 0 || static_cast<std::size_t>(device) >= devices.size()) return std::nullopt;
    return devices[static_cast<std::size_t>(device)];
}

PaError FakeAudioBackend::openOutputStream(PaStream** stream, const PaStreamParameters& output,
                                           double sampleRate, unsigned long framesPerBuffer,
                                           PaStreamFlags flags, PaStreamCallback* callback,
                                           void* userData) {
    // Noted before any check, so refused opens are listed too.
    opens.push_back({output, sampleRate, framesPerBuffer, flags, callback, userData});
    const PaError code = record("open");
    if (code != paNoError) return code;
    // Like the library: a device it does not know is refused.
    if (output.device < 0 || static_cast<std::size_t>(output.device) >= devices.size()) {
        return paInvalidDevice;
    }
    if (const auto own = onlyRate.find(output.device); own != onlyRate.end()) {
        if (sampleRate != own->second) return paInvalidSampleRate;
    }
    // Numbers start at 1: with two handles given out, the next points at 3 and is named "#3". Each
    // int has its own allocation, so its address holds while the vector grows.
    handles.push_back(std::make_unique<int>(static_cast<int>(handles.size()) + 1));
    *stream = handles.back().get();
    return paNoError;
}

PaError FakeAudioBackend::startStream(PaStream* stream) {
    return record("start", handleName(stream));
}

bool FakeAudioBackend::streamActive(PaStream*) {
    return active;
}

PaError FakeAudioBackend::abortStream(PaStream* stream) {
    return record("abort", handleName(stream));
}

PaError FakeAudioBackend::closeStream(PaStream* stream) {
    return record("close", handleName(stream));
}

std::string FakeAudioBackend::errorText(PaError code) {
    return textFor(code);
}
