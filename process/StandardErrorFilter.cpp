#include "process/StandardErrorFilter.h"

#include "files/WriteEveryByte.h"
#include "process/AudioLibraryChatter.h"
#include "process/DroppingWriter.h"
#include "process/LineThrottle.h"
#include "process/ProcessTitle.h"
#include "process/StandardDescriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

int originalStandardError = -1;
pid_t readerProcess = -1;

void writeAll(int fd, std::string_view text) {
    writeEveryByte(fd, text.data(), text.size());
}

// Reads the pipe at in until every writer has closed it, and passes the lines on to out. Never
// waits for out: a program writing to the pipe waits only while this is busy. PortAudio's own
// failure lines are left out when quietAudioLibrary.
void forward(int in, int out, bool quietAudioLibrary) {
    DroppingWriter writer(out);
    LineThrottle throttle;
    const auto take = [&](std::string_view line, LineThrottle::Clock::time_point now) {
        if (quietAudioLibrary && AudioLibraryChatter::isPortAudioDiagnostic(line)) {
            return std::string();
        }
        return throttle.take(line, now);
    };
    std::string pending;
    char buffer[65536];
    for (;;) {
        pollfd ready{in, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 1000);
        const auto now = LineThrottle::Clock::now();
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) {
            writer.put(throttle.tick(now));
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
            text += take(std::string_view(pending).substr(start, newline - start), now);
        }
        pending.erase(0, start);
        // A line without an end that grows past any sensible length is passed on in parts.
        while (pending.size() > LineThrottle::longestLine) {
            text +=
                throttle.take(std::string_view(pending).substr(0, LineThrottle::longestLine), now);
            pending.erase(0, LineThrottle::longestLine);
        }
        writer.put(text);
    }
    const auto now = LineThrottle::Clock::now();
    std::string text = pending.empty() ? std::string() : throttle.take(pending, now);
    text += throttle.finish();
    writer.put(text);
}

// The reader's whole life: it holds nothing of the program's but the pipe's reading end and the
// real standard error, and outlives the program by as long as the pipe takes to drain.
[[noreturn]] void runReader(int in, pid_t program) {
    // A Ctrl-C, a hang-up or a TERM for the whole process group ends the program; the reader
    // ends when the pipe does, after the program's last words.
    // Read before the process title is set, which may reuse the environment's memory.
    const bool quietAudioLibrary = !AudioLibraryChatter::debugging();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTOU}) {
        std::signal(signal, SIG_IGN);
    }
    const std::string name = std::string(program_invocation_short_name) + "-stderr";
    ProcessTitle::set(name, name + " (standard error reader of process " +
                                std::to_string(program) + ")");
    // Standard input and output stay open for no one: a caller reading the program's output to
    // its end does not wait for the reader.
    const int nowhere = ::open("/dev/null", O_RDWR);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDIN_FILENO);
        ::dup2(nowhere, STDOUT_FILENO);
    }
    const int kept = std::max(in, STDERR_FILENO);
    if (in > 3) ::close_range(3, static_cast<unsigned>(in) - 1, 0);
    ::close_range(static_cast<unsigned>(kept) + 1, ~0U, 0);
    forward(in, STDERR_FILENO, quietAudioLibrary);
    ::_exit(0);
}

// Waits until nothing reads the pipe whose writing end is pipeEnd, the reader having ended
// (killed, say), and then points standard error straight at original, so that later lines are
// not lost, after a line that says so.
void watchReader(int pipeEnd, int original, pid_t reader) {
    // A pipe's writing end reports an error once it has no reader, whatever was asked.
    pollfd gone{pipeEnd, 0, 0};
    while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {
    }
    std::string how;
    int status = 0;
    if (::waitpid(reader, &status, 0) == reader) {
        if (WIFSIGNALED(status)) {
            how = " (killed by signal " + std::to_string(WTERMSIG(status)) + ")";
        } else if (WIFEXITED(status)) {
            how = " (status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
    }
    writeAll(original, std::string(program_invocation_short_name) +
                           ": the standard error reader, process " + std::to_string(reader) +
                           ", ended" + how + "; what follows is written straight\n");
    ::dup2(original, STDERR_FILENO);
    ::close(pipeEnd);
}

} // namespace

void StandardErrorFilter::install() {
    if (originalStandardError >= 0) return;
    StandardDescriptors::fillClosed();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const int original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    const pid_t program = ::getpid();
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(ends[1]);
        ::close(original);
        runReader(ends[0], program);
    }
    ::close(ends[0]);
    if (reader < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(original);
        ::close(ends[1]);
        return;
    }
    originalStandardError = original;
    readerProcess = reader;
    try {
        std::thread([pipeEnd = ends[1], original, reader] {
            watchReader(pipeEnd, original, reader);
        }).detach();
    } catch (const std::system_error&) {
        ::close(ends[1]);
    }
}

double StandardErrorFilter::readerCpuSeconds() {
    clockid_t clock{};
    timespec used{};
    if (readerProcess < 0 || ::clock_getcpuclockid(readerProcess, &clock) != 0 ||
        ::clock_gettime(clock, &used) != 0) {
        return 0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

int StandardErrorFilter::originalDescriptor() {
    return originalStandardError;
}
