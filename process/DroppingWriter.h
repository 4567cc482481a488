#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Lines on their way to a descriptor that may not be read for a while (a pipe nobody drains, a
// stopped terminal): a thread of its own writes them, so whoever hands them over never waits.
// Past a bound the lines in the middle are dropped and counted: the first ones held are
// written, then "[N lines dropped: standard error was not being read]", then the latest ones,
// which hold an abort's or a sanitizer's last words.
class DroppingWriter {
  public:
    // Bytes held waiting for the descriptor before lines are dropped, and of those the bytes
    // of the latest lines kept for when it drains.
    static constexpr std::size_t bound = 256 * 1024;
    static constexpr std::size_t latestBound = 64 * 1024;

    // Starts the thread that writes to fd.
    explicit DroppingWriter(int fd);
    // Writes everything still held, waiting as long as the descriptor takes, then ends the
    // thread.
    ~DroppingWriter();
    DroppingWriter(const DroppingWriter&) = delete;
    DroppingWriter& operator=(const DroppingWriter&) = delete;

    // Hands over text of whole lines, each ending in a newline; never waits for the descriptor.
    void put(std::string_view lines);

  private:
    void putLine(std::string_view line);
    // Moves the latest lines, after the count of those dropped, behind the first ones.
    void catchUp();
    void run();

    const int fd;
    std::mutex lock;
    std::condition_variable wake;
    // Lines the thread writes next, in order.
    std::string held;
    // Lines that came while held was full, the latest last, and their bytes.
    std::deque<std::string> latest;
    std::size_t latestBytes = 0;
    std::size_t dropped = 0;
    bool ending = false;
    std::thread writer;
};
