#include "process/StandardErrorFilter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// How a child process ended and what came through its standard error.
struct Ending {
    pid_t child = -1;
    // Whether the child and everything holding its standard error ended within the bound.
    bool ended = false;
    int status = 0;
    std::string text;
};

// A bound far above any wait the children here need; only a child that hangs reaches it.
constexpr std::chrono::seconds bound{60};

void writeToStandardError(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

// An exception leaving body ends the process through std::terminate, as it would leave main.
void runToTheEnd(const std::function<void()>& body) noexcept {
    body();
}

// When the test reads the child's standard error: as it comes, or only once the child has
// ended, as a pipe nobody reads.
enum class Reading { Along, AfterTheEnd };

// Runs body in a child process whose standard error is a pipe read here, with the filter
// installed (before it, beforeInstall), then exits normally. Reads until every writer of the
// pipe has closed it, the reader of the filter included, and waits for the child.
Ending runFiltered(
    const std::function<void()>& body, const std::function<void()>& beforeInstall = [] {},
    Reading reading = Reading::Along) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        beforeInstall();
        StandardErrorFilter::install();
        runToTheEnd(body);
        std::exit(0);
    }
    ::close(ends[1]);
    Ending ending;
    ending.child = child;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool waited = false;
    if (reading == Reading::AfterTheEnd) {
        while (!waited && std::chrono::steady_clock::now() < deadline) {
            waited = ::waitpid(child, &ending.status, WNOHANG) == child;
            if (!waited) ::usleep(10000);
        }
        if (!waited) {
            ::kill(child, SIGKILL);
            ::close(ends[0]);
            ::waitpid(child, &ending.status, 0);
            return ending;
        }
    }
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{ends[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) break;
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ending.ended = true;
            break;
        }
        ending.text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (waited) return ending;
    if (!ending.ended) ::kill(child, SIGKILL);
    ::waitpid(child, &ending.status, 0);
    return ending;
}

// The filter's reader: the one child process of the calling one.
pid_t filterReader() {
    const std::string self = std::to_string(::getpid());
    std::ifstream children("/proc/" + self + "/task/" + self + "/children");
    pid_t reader = -1;
    children >> reader;
    return reader;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exitedWith(const Ending& ending, int status) {
    return WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == status;
}

TEST(StandardErrorFilter, ALibraryLoopingOnStandardErrorCostsTwoLines) {
    const Ending ending = runFiltered([] {
        const std::string line = "Expression 'self->playback.ready' failed\n";
        std::string burst;
        for (int i = 0; i < 1000; ++i)
            burst += line;
        for (int i = 0; i < 200; ++i)
            writeToStandardError(burst);
    });
    ASSERT_TRUE(ending.ended);
    EXPECT_TRUE(exitedWith(ending, 0));
    EXPECT_EQ(ending.text, "Expression 'self->playback.ready' failed\n"
                           "[the line above repeated 199999 more times]\n");
}

TEST(StandardErrorFilter, WhatIsWrittenJustBeforeTheEndStillArrives) {
    const Ending ending =
        runFiltered([] { std::fprintf(stderr, "first\nlast words without an end"); });
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.text, "first\nlast words without an end\n");
}

// An assertion's or a sanitizer's report is many different lines at once. Guards against a cap
// on different lines a second, and against a reader that dies with the program.
TEST(StandardErrorFilter, SixtyDifferentLinesThenExitAllArrive) {
    const Ending ending = runFiltered([] {
        std::string lines;
        for (int i = 1; i <= 60; ++i)
            lines += "report line " + std::to_string(i) + "\n";
        writeToStandardError(lines);
        ::_exit(0);
    });
    ASSERT_TRUE(ending.ended);
    std::string expected;
    for (int i = 1; i <= 60; ++i)
        expected += "report line " + std::to_string(i) + "\n";
    EXPECT_EQ(ending.text, expected);
}

// PortAudio prints a line of its own whenever a call inside it fails, with no switch to stop
// it: the reader leaves those out, and only those, unless SYNTH_AUDIO_DEBUG=1 asks for them.
// Guards against the library's "Expression ... failed" lines reaching a user's terminal.
TEST(StandardErrorFilter, PortAudiosOwnFailureLinesAreLeftOutUnlessDebugging) {
    const std::string portAudio = "Expression 'paInvalidSampleRate' failed in "
                                  "'src/hostapi/alsa/pa_linux_alsa.c', line: 2048\n";
    const std::string others = "Expression 'x' failed somewhere else\nsynth: a word of ours\n";
    for (const bool debugging : {false, true}) {
        const Ending ending = runFiltered([&] { writeToStandardError(portAudio + others); },
                                          [&] {
                                              if (debugging) setenv("SYNTH_AUDIO_DEBUG", "1", 1);
                                          });
        ASSERT_TRUE(ending.ended);
        EXPECT_EQ(ending.text, (debugging ? portAudio : std::string()) + others) << debugging;
    }
}

// However the program ends, the line it wrote just before arrives, and so does what the
// runtime itself writes on the way out (the uncaught exception's words).
TEST(StandardErrorFilter, TheLastWordsArriveWhateverEndsTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> end;
        std::string alsoExpected;
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }, ""},
        {"SIGSEGV", [] { std::raise(SIGSEGV); }, ""},
        {"SIGKILL", [] { ::kill(::getpid(), SIGKILL); }, ""},
        {"_exit", [] { ::_exit(7); }, ""},
        {"uncaught exception", [] { throw std::runtime_error("thrown away"); }, "thrown away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ending ending = runFiltered([&c] {
            std::fprintf(stderr, "last words before %s\n", c.name);
            c.end();
        });
        ASSERT_TRUE(ending.ended);
        EXPECT_NE(ending.text.find(std::string("last words before ") + c.name + "\n"),
                  std::string::npos)
            << ending.text;
        EXPECT_NE(ending.text.find(c.alsoExpected), std::string::npos) << ending.text;
        EXPECT_FALSE(exitedWith(ending, 0));
    }
}

// What a sanitizer writes comes after every exit handler the program registered: the filter
// must not point standard error elsewhere at the exit.
TEST(StandardErrorFilter, AReportWrittenAfterTheExitHandlersArrives) {
    const Ending ending =
        runFiltered([] { std::fprintf(stderr, "before the exit\n"); },
                    [] {
                        // Registered first, so it runs last.
                        std::atexit([] { writeToStandardError("report at the very end\n"); });
                    });
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.text, "before the exit\nreport at the very end\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define SYNTH_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYNTH_LEAK_CHECKED 1
#endif
#endif

#ifdef SYNTH_LEAK_CHECKED
// In the sanitizer build: LeakSanitizer's report, written once the program has exited,
// reaches standard error whole.
TEST(StandardErrorFilter, LeakSanitizersReportArrives) {
    const Ending ending = runFiltered([] {
        int* volatile leaked = new int[64];
        leaked[0] = 1;
        leaked = nullptr;
    });
    ASSERT_TRUE(ending.ended);
    EXPECT_NE(ending.text.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
        << ending.text;
    EXPECT_NE(ending.text.find("SUMMARY: AddressSanitizer: 256 byte(s) leaked"), std::string::npos)
        << ending.text;
}
#endif

TEST(StandardErrorFilter, AProgramStartedFromHereWritesPastTheFilter) {
    const Ending ending = runFiltered([] {
        const int original = StandardErrorFilter::originalDescriptor();
        if (original < 0) std::exit(3);
        const std::string text = "straight through\n";
        static_cast<void>(::write(original, text.data(), text.size()));
    });
    ASSERT_TRUE(ending.ended);
    EXPECT_TRUE(exitedWith(ending, 0));
    EXPECT_EQ(ending.text, "straight through\n");
}

// Started with standard error closed (synth 2>&-): the pipe must not take descriptor 2, or the
// real standard error is the pipe's own reading end and the program blocks once the pipe is
// full. Megabytes of different lines go through, and the real standard error is /dev/null.
TEST(StandardErrorFilter, AClosedStandardErrorNeverBlocksTheProgram) {
    const Ending ending = runFiltered(
        [] {
            std::string chatter;
            for (int i = 0; i < 100000; ++i)
                chatter += "warning number " + std::to_string(i) + " from a library\n";
            writeToStandardError(chatter);
            char target[64] = {};
            const std::string link =
                "/proc/self/fd/" + std::to_string(StandardErrorFilter::originalDescriptor());
            if (::readlink(link.c_str(), target, sizeof target - 1) < 0 ||
                std::string(target) != "/dev/null") {
                std::exit(4);
            }
        },
        [] {
            // The pipe to the test stays open on another descriptor, so that its end tells
            // the test when the child has ended.
            ::fcntl(STDERR_FILENO, F_DUPFD, 10);
            ::close(STDERR_FILENO);
        });
    ASSERT_TRUE(ending.ended) << "the program blocked";
    EXPECT_TRUE(exitedWith(ending, 0));
    EXPECT_EQ(ending.text, "");
}

// The reader showed in ps under the program's own name, like a second copy of it.
TEST(StandardErrorFilter, TheReaderIsNamedAsTheProgramsStandardErrorReader) {
    const Ending ending = runFiltered([] {
        const std::string reader = "/proc/" + std::to_string(filterReader());
        // The reader names itself once it runs.
        const std::string name = std::string(program_invocation_short_name) + "-stderr";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fileText(reader + "/comm") != name.substr(0, 15) + "\n" &&
               std::chrono::steady_clock::now() < deadline) {
            ::usleep(1000);
        }
        std::string commandLine = fileText(reader + "/cmdline");
        commandLine.resize(std::strlen(commandLine.c_str()));
        writeToStandardError("name " + fileText(reader + "/comm") + "line " + commandLine + "\n");
    });
    ASSERT_TRUE(ending.ended);
    const std::string name = std::string(program_invocation_short_name) + "-stderr";
    EXPECT_EQ(ending.text, "name " + name.substr(0, 15) + "\nline " + name +
                               " (standard error reader of process " +
                               std::to_string(ending.child) + ")\n");
}

// A reader killed took every later line with it, the last words before an abort too, and the
// first line after its end ended the program through SIGPIPE.
TEST(StandardErrorFilter, AfterTheReaderIsKilledLinesGoStraightToStandardError) {
    const Ending ending = runFiltered([] {
        const pid_t reader = filterReader();
        if (reader < 0 || ::kill(reader, SIGKILL) != 0) std::exit(3);
        struct stat real {};
        if (::fstat(StandardErrorFilter::originalDescriptor(), &real) != 0) std::exit(4);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (struct stat now {};
             ::fstat(STDERR_FILENO, &now) == 0 &&
             (now.st_dev != real.st_dev || now.st_ino != real.st_ino);
             ::usleep(1000)) {
            if (std::chrono::steady_clock::now() > deadline) break;
        }
        std::fprintf(stderr, "last words after the reader ended\n");
        std::abort();
    });
    ASSERT_TRUE(ending.ended);
    EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGABRT)
        << "status " << ending.status;
    EXPECT_NE(ending.text.find(": the standard error reader, process "), std::string::npos)
        << ending.text;
    EXPECT_NE(ending.text.find(", ended (killed by signal 9); what follows is written straight\n"),
              std::string::npos)
        << ending.text;
    EXPECT_NE(ending.text.find("last words after the reader ended\n"), std::string::npos)
        << ending.text;
}

// A real standard error that nobody reads (a pipe to a stuck program) blocked the program once
// 128 KiB were written, the window's thread with it. Lines in the middle are dropped and
// counted; the first and the last arrive, in order.
TEST(StandardErrorFilter, AStandardErrorNobodyReadsNeverBlocksTheProgram) {
    constexpr int flood = 80000;
    const Ending ending = runFiltered(
        [] {
            std::string lines;
            for (int i = 1; i <= flood; ++i)
                lines += "line " + std::to_string(i) + " of the flood\n";
            writeToStandardError(lines);
            writeToStandardError("last words\n");
        },
        [] {}, Reading::AfterTheEnd);
    ASSERT_TRUE(ending.ended) << "the program blocked";
    EXPECT_TRUE(exitedWith(ending, 0));
    std::istringstream text(ending.text);
    int next = 1, shown = 0, dropped = 0;
    std::string line, last;
    while (std::getline(text, line)) {
        int number = 0;
        char tail[16] = {};
        if (std::sscanf(line.c_str(), "line %d of the %15s", &number, tail) == 2) {
            EXPECT_GE(number, next) << "out of order";
            next = number + 1;
            ++shown;
        } else if (std::sscanf(line.c_str(),
                               "[%d lines dropped: standard error was not being read%c", &number,
                               tail) == 2 &&
                   tail[0] == ']') {
            dropped += number;
        } else {
            last = line;
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(shown + dropped, flood);
    EXPECT_EQ(next, flood + 1) << "the latest lines were lost";
    EXPECT_EQ(last, "last words");
    EXPECT_TRUE(ending.text.starts_with("line 1 of the flood\n"));
    EXPECT_TRUE(ending.text.ends_with("last words\n"));
}

} // namespace
