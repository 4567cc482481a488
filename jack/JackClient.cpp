#include "jack/JackClient.h"

#include <jack/jack.h>

#include <utility>

JackClient::JackClient(Ended ended) : onEnded(std::move(ended)) {}

JackClient::~JackClient() {
    close();
}

bool JackClient::open(const char* name, Process process, void* argument) {
    jack_status_t status{};
    client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr) return false;
    if (process != nullptr && jack_set_process_callback(client, process, argument) != 0) {
        close();
        return false;
    }
    // The plain callback, not the one with a reason: PipeWire's JACK (0.3.65, Debian 12's) calls
    // only the plain one when PipeWire ends.
    jack_on_shutdown(client, &JackClient::shutdown, this);
    return true;
}

bool JackClient::activate() {
    return client != nullptr && jack_activate(client) == 0;
}

void JackClient::close() {
    if (client == nullptr) return;
    jack_client_close(client);
    client = nullptr;
}

void JackClient::shutdown(void* self) {
    auto* owner = static_cast<JackClient*>(self);
    // Told once: after markEnded() the owner knows, and may be going.
    if (!owner->serverGone.exchange(true, std::memory_order_acq_rel) && owner->onEnded) {
        owner->onEnded();
    }
}
