#include "StandardErrorFilter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs body in a child process whose standard error is a fresh file, with the filter
// installed, and returns what reached the file once the child has exited normally.
template <typename Body> std::string filteredOutputOf(Body body) {
    char path[] = "/tmp/synth-stderr-filter-XXXXXX";
    const int file = ::mkstemp(path);
    EXPECT_GE(file, 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(file, STDERR_FILENO);
        StandardErrorFilter::install();
        body();
        // finish() runs at exit.
        std::exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ::close(file);
    ::unlink(path);
    return text.str();
}

void writeToStandardError(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

TEST(StandardErrorFilter, ALibraryLoopingOnStandardErrorCostsTwoLines) {
    const std::string out = filteredOutputOf([] {
        const std::string line = "Expression 'self->playback.ready' failed\n";
        std::string burst;
        for (int i = 0; i < 1000; ++i)
            burst += line;
        for (int i = 0; i < 200; ++i)
            writeToStandardError(burst);
    });
    EXPECT_EQ(out, "Expression 'self->playback.ready' failed\n"
                   "[the line above repeated 199999 more times]\n");
}

TEST(StandardErrorFilter, WhatIsWrittenJustBeforeTheEndStillArrives) {
    const std::string out =
        filteredOutputOf([] { std::fprintf(stderr, "first\nlast words without an end"); });
    EXPECT_EQ(out, "first\nlast words without an end\n");
}

TEST(StandardErrorFilter, AProgramStartedFromHereWritesPastTheFilter) {
    const std::string out = filteredOutputOf([] {
        const int original = StandardErrorFilter::originalDescriptor();
        if (original < 0) std::exit(3);
        const std::string text = "straight through\n";
        static_cast<void>(::write(original, text.data(), text.size()));
    });
    EXPECT_EQ(out, "straight through\n");
}

} // namespace
