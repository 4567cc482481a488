#include "audio/JackServerWatch.h"

#include "jack/JackClient.h"

#include <portaudio.h>

#include <atomic>

namespace {
// Process-wide, like the library: libjack may call the shutdown callback at any time, so the
// watcher of a server that has gone is never destroyed.
std::atomic<bool> gone{false};
JackClient* watcher = nullptr;
} // namespace

void JackServerWatch::start() {
    if (watcher != nullptr || Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0) return;
    auto* client = new JackClient([] { gone.store(true); });
    if (!client->open("synth-watch")) {
        // The server went between PortAudio's join and ours.
        delete client;
        gone.store(true);
        return;
    }
    watcher = client;
    if (!watcher->activate()) gone.store(true);
}

bool JackServerWatch::serverGone() {
    return gone.load();
}

void JackServerWatch::stop() {
    // A client of a server that has gone is left alone: closing it would wait on the server.
    if (watcher == nullptr || gone.load()) return;
    delete watcher;
    watcher = nullptr;
}
