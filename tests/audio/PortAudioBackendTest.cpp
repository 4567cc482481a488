#include "audio/PortAudioBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs against the real library, so it holds on any machine: with or without sound devices.
TEST(PortAudioBackendTest, PassesCallsAndCodesThroughToTheLibrary) {
    PortAudioBackend backend;
    ASSERT_EQ(backend.initialise(), paNoError);

    const PaDeviceIndex count = backend.deviceCount();
    EXPECT_GE(count, 0);
    for (PaDeviceIndex id = 0; id < count; ++id) {
        const std::optional<AudioDeviceInfo> info = backend.deviceInfo(id);
        ASSERT_TRUE(info.has_value()) << "device " << id;
        EXPECT_FALSE(info->name.empty()) << "device " << id;
        EXPECT_GE(info->defaultHighOutputLatency, 0.0) << "device " << id;
        EXPECT_FALSE(info->hostApiName.empty()) << "device " << id;
    }
    EXPECT_FALSE(backend.deviceInfo(count).has_value());
    EXPECT_FALSE(backend.deviceInfo(paNoDevice).has_value());

    // A stream on no device is refused, and the handle is left alone.
    PaStreamParameters output{paNoDevice, 2, paFloat32, 0.0, nullptr};
    PaStream* stream = nullptr;
    const PaError refused =
        backend.openOutputStream(&stream, output, 44100.0, 256, paNoFlag, nullptr, nullptr);
    EXPECT_EQ(refused, paInvalidDevice);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(backend.errorText(refused), "Invalid device");

    EXPECT_EQ(backend.terminate(), paNoError);
    // After the last terminate the library reports that it is down.
    EXPECT_EQ(backend.deviceCount(), paNotInitialized);
}

// The initialisation started ahead on its own thread is the one the next initialise() reports;
// it is not started twice, and the library is up afterwards.
TEST(PortAudioBackendTest, InitialisationStartedAheadIsTakenByInitialise) {
    PortAudioBackend::initialiseAhead();
    PortAudioBackend::initialiseAhead();
    PortAudioBackend backend;
    ASSERT_EQ(backend.initialise(), paNoError);
    EXPECT_GE(backend.deviceCount(), 0);
    EXPECT_EQ(backend.terminate(), paNoError);
    // Had a second initialisation run, the library would still be up after one terminate.
    EXPECT_EQ(backend.deviceCount(), paNotInitialized);
}

} // namespace

// ALSA's plugins, loaded while the library scans its devices, keep allocations past
// Pa_Terminate. The slow unwinder lets LeakSanitizer see through their frames, so that only
// allocations made inside ALSA are let go.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libasound.so\n";
}
