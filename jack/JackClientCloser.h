#pragma once

#include <chrono>
#include <functional>
#include <future>

// Closes a JACK client on a thread of its own. Closing a client whose server has gone can wait
// in the library for good; done this way it holds up no other thread for longer than it chooses
// to wait. libjack must not open a client while it still closes one of a server that has gone
// (its first open after a server's end frees every client of that server): the caller asks
// done(), or waits a while, before it or anything else in the process opens another.
class JackClientCloser {
  public:
    // Runs `close` (which closes the client and frees what belongs to it) on a new thread.
    void close(std::function<void()> close);
    // Whether the last close has returned (true when none was asked for).
    bool done() const { return waitFor(std::chrono::milliseconds(0)); }
    // Waits up to `patience` for the last close to return; whether it has.
    bool waitFor(std::chrono::milliseconds patience) const;

  private:
    std::shared_future<void> last;
};
