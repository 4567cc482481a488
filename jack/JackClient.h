#pragma once

#include <atomic>
#include <functional>

struct _jack_client;

// A client of a JACK server that runs already: none is ever started for it. When the server
// goes, JACK says so on a thread of its own; the client is then dead, and only closing is left
// (JackServer::settleAfterEnd says when). An owner that finds the server gone by other means
// (its cycles stand still) marks the client ended itself.
class JackClient {
  public:
    // Called on a JACK thread when the server has gone, unless markEnded() came first; must not
    // block.
    using Ended = std::function<void()>;
    // libjack's process callback: the cycle's length in frames, and the argument given to open().
    using Process = int (*)(unsigned int frames, void* argument);

    explicit JackClient(Ended ended = {});
    // Closes the client.
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens client `name` on the running server, with `process` (if given) called with
    // `argument` each cycle once active; false when no server runs or it refuses.
    bool open(const char* name, Process process = nullptr, void* argument = nullptr);
    // Starts the client's cycles; false when the server refuses.
    bool activate();
    // Closes the client, also after its server has gone: the client's own resources are freed
    // only here.
    void close();
    // The client, for the calls of libjack that take one; null when not open.
    _jack_client* handle() const { return client; }
    // Whether the server this client was opened on has gone.
    bool ended() const { return serverGone.load(std::memory_order_acquire); }
    // The server was found gone without JACK saying so: from now on ended() holds, and the
    // Ended callback is not called.
    void markEnded() { serverGone.store(true, std::memory_order_release); }

  private:
    static void shutdown(void* self);

    Ended onEnded;
    _jack_client* client = nullptr;
    std::atomic<bool> serverGone{false};
};
