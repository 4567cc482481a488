/*
 * Silences the message handlers of ALSA and JACK once per process, and recognises PortAudio's own
 * failure lines by their text.
 */
#include "process/AudioLibraryChatter.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackMessage(const char*) {}

} // namespace

bool AudioLibraryChatter::debugging() {
    const char* value = std::getenv(debugVariable);
    // Only the exact text 1 counts; unset, empty or "true" leaves the messages off.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void AudioLibraryChatter::quietUnlessDebugging() {
    static std::once_flag once;
    // A thread that calls during the first run waits here, so the handlers are set when it
    // returns.
    std::call_once(once, [] {
        if (debugging()) return;
        snd_lib_error_set_handler(&ignoreAlsaMessage);
        jack_set_error_function(&ignoreJackMessage);
        jack_set_info_function(&ignoreJackMessage);
    });
}

bool AudioLibraryChatter::isPortAudioDiagnostic(std::string_view line) {
    // PA_ENSURE and PA_UNLESS name the expression and PortAudio's own source file.
    return line.starts_with("Expression '") && line.find("' failed in 'src/") != line.npos;
}
