#pragma once

#include <chrono>
#include <string>

// The JACK server as the process finds it: asked through a client of its own, never started,
// without a word on stderr (libjack reports a missing server there unless its error function is
// replaced, which is process wide and so the program's choice, made before these are asked).
class JackServer {
  public:
    // The one-second rule after a server ends. A client of the server that ended is closed, and
    // a new client opened, only this long after the end was heard of: libjack's first client open
    // after its server has ended closes and frees every other client of the process
    // (PortAudio's too) without calling their shutdown callbacks if these have not run yet; they
    // run on those clients' own threads as the server closes each one's socket, in the moment
    // the first is told, and an open at once beat them now and then (PortAudio's stream then
    // stayed active for ever). A close while the client's own threads still end can wait in
    // libjack for good.
    static constexpr std::chrono::milliseconds settleAfterEnd{1000};

    // True when a server answers.
    static bool running();
    // True when a server answers and has a port of the full name `port` ("client:port").
    static bool hasPort(const std::string& port);
};
