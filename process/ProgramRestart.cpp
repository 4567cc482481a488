/*
 * Hands the running sound to a fresh copy of the program through a temporary file, whose
 * disappearance is the only sign that the sound has arrived. The program's path is worked out once
 * by rememberProgram() and kept in a process-wide string; start() refuses to go on while that
 * string is empty. start() writes the file and spawns the child, and check() then compares the
 * file's existence with the child's exit to move the state on from Waiting.
 */
#include "process/ProgramRestart.h"

#include "files/WriteEveryByte.h"
#include "process/StandardErrorFilter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

std::string& rememberedPath() {
    static std::string path;
    return path;
}

// A value that is unset, relative or not an existing directory is passed over for /tmp.
std::string temporaryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        return runtime;
    }
    return "/tmp";
}

bool writeAll(int fd, std::string_view text) {
    return writeEveryByte(fd, text.data(), text.size()) == 0;
}

std::string failure(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

std::string currentFolder() {
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string();
}

// The first executable NAME on PATH, as a shell finds it; empty when there is none.
std::string onPath(const std::string& name) {
    const char* search = std::getenv("PATH");
    std::string_view folders = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // An empty entry in PATH stands for the working folder: with "/usr/bin::/bin" the second
        // entry becomes ".", giving a candidate such as /home/u/./synth.
        if (folder.empty()) folder.push_back('.');
        // Appended: the README's notes for developers on -Wrestrict.
        std::string candidate =
            folder[0] == '/' ? folder : currentFolder().append("/").append(folder);
        candidate.append("/").append(name);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return {};
        folders.remove_prefix(colon + 1);
    }
}

std::string describeEnd(int status) {
    if (WIFEXITED(status)) return "it exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const char* name = ::strsignal(WTERMSIG(status));
        return std::string("it was ended by signal ") + std::to_string(WTERMSIG(status)) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    return "it ended";
}

} // namespace

// Resolved at once, because a later change of working folder would give a relative argv0 another
// meaning: "build/synth" started in /home/u is kept as /home/u/build/synth. A name without a slash
// is looked up on PATH instead. The old path is cleared first, so a failed lookup leaves it empty.
void ProgramRestart::rememberProgram(const char* argv0) {
    std::string& path = rememberedPath();
    path.clear();
    if (argv0 == nullptr || *argv0 == '\0') return;
    const std::string given(argv0);
    if (given.find('/') == std::string::npos) {
        path = onPath(given);
    } else if (given[0] == '/') {
        path = given;
    } else {
        const std::string here = currentFolder();
        if (!here.empty()) path = here + "/" + given;
    }
}

const std::string& ProgramRestart::programPath() {
    return rememberedPath();
}

std::optional<std::string> ProgramRestart::start(const std::string& soundText,
                                                 const std::string& deviceName) {
    // Not /proc/self/exe: after an upgrade that names the replaced file, " (deleted)".
    const std::string& program = programPath();
    if (program.empty()) return "cannot find the program: it was started without a path";

    path = temporaryFolder() + "/synth-restart-XXXXXX.synth";
    // The 6 is the length of ".synth", which follows the X's. mkstemps() writes the chosen name
    // into path itself, so from here on path names the real file.
    const int fd = ::mkstemps(path.data(), 6);
    if (fd < 0) return failure("cannot save the sound in " + temporaryFolder(), errno);
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, soundText);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return failure("cannot save the sound in " + path, writeError);
    }

    std::vector<std::string> arguments{program};
    if (!deviceName.empty()) arguments.push_back("--device=" + deviceName);
    arguments.push_back("--restore=" + path);
    // Filled only once arguments is complete: these pointers lead into its strings, and a further
    // push_back could move them.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The new program writes to the real standard error, not into this one's filter.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without an installed filter the descriptor is -1 and the child inherits standard error as it
    // is. The copy made by dup2 stays open across the exec, though the original is marked
    // close-on-exec.
    if (const int original = StandardErrorFilter::originalDescriptor(); original >= 0) {
        posix_spawn_file_actions_adddup2(&actions, original, STDERR_FILENO);
    }
    // posix_spawn() returns the error number instead of setting errno, so that result goes to
    // failure().
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ::unlink(path.c_str());
        return failure("cannot start " + program, spawned);
    }
    state = State::Waiting;
    return std::nullopt;
}

ProgramRestart::State ProgramRestart::check() {
    // Read and Ended are final until another start(), so a child already reaped is not waited for
    // again.
    if (state != State::Waiting || child < 0) return state;
    // Removed by the new program once it has read the sound.
    struct stat info {};
    // Only ENOENT counts as removed; another lstat() error says nothing about the file.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
        state = State::Read;
        return state;
    }
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs, which leaves the state at Waiting.
    if (::waitpid(child, &status, WNOHANG) == child) {
        // It may have read the sound in the moment before it ended.
        if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
            state = State::Read;
            return state;
        }
        ::unlink(path.c_str());
        endedWhy = "the new program ended before it read the sound: " + describeEnd(status);
        state = State::Ended;
    }
    return state;
}
