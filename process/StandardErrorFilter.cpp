#include "StandardErrorFilter.h"

#include "LineThrottle.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct FilterState {
    std::mutex mutex;
    std::condition_variable ended;
    bool installed = false;
    bool finished = false;
    bool threadEnded = false;
    int original = -1;
};

FilterState& state() {
    // Never destroyed: the thread may still use it while the process ends.
    static auto* filter = new FilterState;
    return *filter;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void forward(int in, int out) {
    LineThrottle throttle;
    std::string pending;
    char buffer[65536];
    for (;;) {
        pollfd ready{in, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 1000);
        const auto now = LineThrottle::Clock::now();
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) {
            writeAll(out, throttle.tick(now));
            continue;
        }
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::string text;
        std::size_t start = 0;
        for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos;
             start = newline + 1) {
            text += throttle.take(std::string_view(pending).substr(start, newline - start), now);
        }
        pending.erase(0, start);
        // A line without an end that grows past any sensible length is passed on in parts.
        while (pending.size() > LineThrottle::longestLine) {
            text +=
                throttle.take(std::string_view(pending).substr(0, LineThrottle::longestLine), now);
            pending.erase(0, LineThrottle::longestLine);
        }
        writeAll(out, text);
    }
    const auto now = LineThrottle::Clock::now();
    std::string text = pending.empty() ? std::string() : throttle.take(pending, now);
    text += throttle.finish();
    writeAll(out, text);
    ::close(in);
}

} // namespace

void StandardErrorFilter::install() {
    FilterState& filter = state();
    const std::lock_guard lock(filter.mutex);
    if (filter.installed) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const int original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        if (original >= 0) ::close(original);
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    filter.installed = true;
    filter.original = original;
    const int in = ends[0];
    std::thread([in, original] {
        forward(in, original);
        FilterState& filter = state();
        const std::lock_guard lock(filter.mutex);
        filter.threadEnded = true;
        filter.ended.notify_all();
    }).detach();
    std::atexit(&StandardErrorFilter::finish);
}

int StandardErrorFilter::originalDescriptor() {
    FilterState& filter = state();
    const std::lock_guard lock(filter.mutex);
    return filter.installed ? filter.original : -1;
}

void StandardErrorFilter::finish() {
    FilterState& filter = state();
    std::unique_lock lock(filter.mutex);
    if (!filter.installed || filter.finished) return;
    filter.finished = true;
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
    // A child that a library started may still hold the pipe: the wait is short.
    filter.ended.wait_for(lock, std::chrono::milliseconds(300),
                          [&filter] { return filter.threadEnded; });
}
