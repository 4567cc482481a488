#pragma once

#include <string_view>

// The libraries beneath PortAudio (ALSA, JACK) print their own diagnostics to standard error
// while PortAudio probes every device that ALSA's configuration defines: about a hundred lines
// on a machine without a sound card, which hide whatever matters. PortAudio's own failures
// still reach the user through their error codes.
class AudioLibraryChatter {
  public:
    // Environment variable that, set to 1, lets the chatter through for diagnosing a device.
    static constexpr const char* debugVariable = "SYNTH_AUDIO_DEBUG";

    // Unless SYNTH_AUDIO_DEBUG=1, routes ALSA's error messages and JACK's error and information
    // messages nowhere, for the rest of the process. Call before the library probes the
    // devices; later calls do nothing.
    static void quietUnlessDebugging();
    // True when SYNTH_AUDIO_DEBUG asks for the chatter.
    static bool debugging();
    // True for a line PortAudio itself prints on standard error when a call inside it fails
    // ("Expression 'paInvalidSampleRate' failed in 'src/hostapi/alsa/pa_linux_alsa.c', line:
    // 2048"): it has no switch of its own, so the standard error reader leaves such lines out
    // unless debugging. The failure still reaches the user through its error code.
    static bool isPortAudioDiagnostic(std::string_view line);
};
