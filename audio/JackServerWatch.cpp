#include "audio/JackServerWatch.h"

#include <jack/jack.h>
#include <portaudio.h>

#include <atomic>

namespace {
// Process-wide, like the library: libjack may call the shutdown callback at any time.
std::atomic<bool> gone{false};
jack_client_t* watcher = nullptr;

void onShutdown(void*) {
    gone.store(true);
}
} // namespace

void JackServerWatch::start() {
    if (watcher != nullptr || Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0) return;
    jack_status_t status{};
    watcher = jack_client_open("synth-watch", JackNoStartServer, &status);
    if (watcher == nullptr) {
        // The server went between PortAudio's join and ours.
        gone.store(true);
        return;
    }
    jack_on_shutdown(watcher, &onShutdown, nullptr);
    if (jack_activate(watcher) != 0) gone.store(true);
}

bool JackServerWatch::serverGone() {
    return gone.load();
}

void JackServerWatch::stop() {
    // A client of a server that has gone is left alone: closing it would wait on the server.
    if (watcher == nullptr || gone.load()) return;
    jack_client_close(watcher);
    watcher = nullptr;
}
