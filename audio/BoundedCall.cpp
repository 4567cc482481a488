/*
 * Races a detached thread against a deadline: the thread stores the call's result under a mutex,
 * and the caller sleeps until it appears or time runs out.
 */
#include "audio/BoundedCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Shared by the waiting caller and the calling thread, which may outlive the wait.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<int> result;
};
} // namespace

std::optional<int> callBefore(std::chrono::steady_clock::time_point deadline,
                              std::function<int()> call) {
    auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, call = std::move(call)] {
        const int result = call();
        const std::lock_guard lock(outcome->mutex);
        outcome->result = result;
        outcome->done.notify_all();
    }).detach();
    std::unique_lock lock(outcome->mutex);
    // The predicate also catches a result stored before this wait began, whose notification would
    // otherwise be missed.
    outcome->done.wait_until(lock, deadline, [&] { return outcome->result.has_value(); });
    return outcome->result;
}
