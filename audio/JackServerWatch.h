#pragma once

// Notices that the JACK server PortAudio joined has gone. PortAudio's JACK termination asserts
// that its client still answers, and so aborts the process once the server has ended (or
// crashes in libjack once a new server has started under the same name); the server cannot be
// asked afterwards which clients it had, since a new one answers with the old one's numbers.
// So a client of our own joins the same server right after PortAudio, and libjack tells it
// when that server goes.
class JackServerWatch {
  public:
    // Joins the server that PortAudio's JACK host joined, when that host is up.
    static void start();
    // True when the server joined by start() has gone since.
    static bool serverGone();
    // Leaves the server while it is still there.
    static void stop();
};
