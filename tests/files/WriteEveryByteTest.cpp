// Writing every byte of a buffer through partial writes, and stopping when asked.

#include "files/WriteEveryByte.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

int stopCalls = 0;
bool stopAtOnce() {
    ++stopCalls;
    return true;
}

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

} // namespace

// A pipe takes 64 KiB at a time: a megabyte arrives whole and in order through many partial
// writes. Guards against a loop that drops the rest of a partial write.
TEST(WriteEveryByte, WritesEveryByteThroughPartialWrites) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = patterned(1 << 20);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
    });
    EXPECT_EQ(writeEveryByte(fds[1], bytes.data(), bytes.size()), 0);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(received, bytes);
}

// A failed write ends with its errno; a stop asked for ends with EINTR after the write.
TEST(WriteEveryByte, EndsWithTheErrnoOrWhenAskedToStop) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    EXPECT_EQ(writeEveryByte(fds[1], "x", 1), EPIPE);
    sigaction(SIGPIPE, &previous, nullptr);
    close(fds[1]);

    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = patterned(16);
    EXPECT_EQ(writeEveryByte(fds[1], bytes.data(), bytes.size(), stopAtOnce), EINTR);
    EXPECT_EQ(stopCalls, 1);
    std::string got(16, '\0');
    EXPECT_EQ(read(fds[0], got.data(), got.size()), 16) << "the write before the stop is whole";
    EXPECT_EQ(got, bytes);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(writeEveryByte(-1, "x", 1), EBADF);
}
