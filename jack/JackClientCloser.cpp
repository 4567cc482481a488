#include "jack/JackClientCloser.h"

#include <thread>
#include <utility>

void JackClientCloser::close(std::function<void()> closing) {
    std::promise<void> returned;
    last = returned.get_future().share();
    // The thread keeps what it needs: it may outlive this object, and the whole program when the
    // close never returns.
    std::thread([closing = std::move(closing), returned = std::move(returned)]() mutable {
        closing();
        returned.set_value();
    }).detach();
}

bool JackClientCloser::waitFor(std::chrono::milliseconds patience) const {
    return !last.valid() || last.wait_for(patience) == std::future_status::ready;
}
