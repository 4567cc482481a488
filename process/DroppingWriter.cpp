/*
 * Hands lines to a thread that writes them to a descriptor, so a slow reader does not hold up
 * put(). Text gathers in held up to a bound; after that, latest keeps the newest lines and drops
 * the oldest. One mutex guards both, and the thread releases it while writing.
 */
#include "process/DroppingWriter.h"

#include "files/WriteEveryByte.h"

DroppingWriter::DroppingWriter(int fd) : fd(fd), writer([this] { run(); }) {}

DroppingWriter::~DroppingWriter() {
    {
        const std::lock_guard<std::mutex> guard(lock);
        ending = true;
    }
    wake.notify_one();
    writer.join();
}

void DroppingWriter::put(std::string_view lines) {
    if (lines.empty()) return;
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::size_t at = 0;
        while (at < lines.size()) {
            std::size_t end = lines.find('\n', at);
            end = end == std::string_view::npos ? lines.size() : end + 1;
            putLine(lines.substr(at, end - at));
            at = end;
        }
    }
    wake.notify_one();
}

void DroppingWriter::putLine(std::string_view line) {
    // Once latest has a line, later ones follow it there even if held has room, which keeps their
    // order.
    if (latest.empty() && held.size() + line.size() <= bound) {
        held += line;
        return;
    }
    latest.emplace_back(line);
    latestBytes += line.size();
    // A single line longer than latestBound is dropped as well, and counted.
    while (latestBytes > latestBound) {
        latestBytes -= latest.front().size();
        latest.pop_front();
        ++dropped;
    }
}

void DroppingWriter::catchUp() {
    // The notice lands where the gap is, before the lines that survived it.
    if (dropped > 0) {
        held += '[';
        held += std::to_string(dropped);
        held += " lines dropped: standard error was not being read]\n";
        dropped = 0;
    }
    for (const std::string& line : latest)
        held += line;
    latest.clear();
    latestBytes = 0;
}

void DroppingWriter::run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return ending || !held.empty() || !latest.empty(); });
        if (held.empty()) catchUp();
        // Ending waits until both buffers are empty, so the destructor's join() lets the remaining
        // lines be written first.
        if (held.empty() && ending) return;
        std::string text;
        text.swap(held);
        guard.unlock();
        // A descriptor that fails (a closed pipe) takes nothing more; the lines are dropped as
        // they come, so the pipe feeding this keeps draining.
        writeEveryByte(fd, text.data(), text.size());
        guard.lock();
    }
}
