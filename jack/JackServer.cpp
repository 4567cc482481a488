#include "jack/JackServer.h"

#include <jack/jack.h>

namespace {

// Asks a running server `question` through a client of its own; false when none runs.
template <typename Question> bool ask(Question question) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Brenlow Synth probe", JackNoStartServer, &status);
    if (client == nullptr) return false;
    const bool answer = question(client);
    jack_client_close(client);
    return answer;
}

} // namespace

bool JackServer::running() {
    return ask([](jack_client_t*) { return true; });
}

bool JackServer::hasPort(const std::string& port) {
    return ask(
        [&](jack_client_t* client) { return jack_port_by_name(client, port.c_str()) != nullptr; });
}
