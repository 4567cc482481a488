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
    jack_on_info_shutdown(
        client,
        [](jack_status_t code, const char* reason, void* self) {
            JackClient::shutdown(static_cast<int>(code), reason, self);
        },
        this);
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

void JackClient::shutdown(int, const char*, void* self) {
    auto* owner = static_cast<JackClient*>(self);
    // Told once: after markEnded() the owner knows, and may be going.
    if (!owner->serverGone.exchange(true, std::memory_order_acq_rel) && owner->onEnded) {
        owner->onEnded();
    }
}
