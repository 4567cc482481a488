#include "midi/MidiMapFile.h"

#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "files/SmallFile.h"
#include "files/UserConfigFile.h"
#include "files/WriteEveryByte.h"
#include "midi/MidiMapText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr const char* fileName = "midi-map";
// The map is a few kilobytes; anything far larger is not one, and is not read into memory.
constexpr std::size_t largestMap = 1 << 20;

// ".N"; appended: the README's notes for developers on -Wrestrict.
std::string numberSuffix(int number) {
    std::string suffix = ".";
    suffix += std::to_string(number);
    return suffix;
}

std::string errorText(int error) {
    return std::strerror(error);
}

// Reads the whole of a regular file; an error text when it cannot. A FIFO or a device is not
// opened at all: reading one could wait for ever or never end.
std::optional<std::string> readWhole(const std::string& path, std::string& text) {
    try {
        text = readSmallFile(path, {largestMap, true});
    } catch (const SmallFileRefused& refused) {
        if (refused.error() != 0) return errorText(refused.error());
        if (refused.kind() == SmallFileRefused::Kind::tooLarge) {
            return "larger than a MIDI map can be";
        }
        return "not a regular file";
    }
    return std::nullopt;
}

void writeAll(int fd, const std::string& text) {
    if (const int error = writeEveryByte(fd, text.data(), text.size())) {
        throw std::runtime_error(errorText(error));
    }
}

// An exclusive advisory lock on a folder, held while it lives: every window takes it around
// reading and replacing the map, whose replacement is made beside it and renamed in.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder) {
        fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            failure = folder.string() + ": " + errorText(errno);
            return;
        }
        while (flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            failure = folder.string() + ": cannot lock: " + errorText(errno);
            return;
        }
    }
    ~FolderLock() {
        // Closing the descriptor releases the lock.
        if (fd >= 0) close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Why the lock is not held, if it is not.
    const std::optional<std::string>& failed() const { return failure; }

  private:
    int fd = -1;
    std::optional<std::string> failure;
};

} // namespace

std::string MidiMapFile::defaultPath() {
    return userConfigFile(fileName);
}

MidiControlMap MidiMapFile::load() {
    loadProblems.clear();
    mustKeepAside = false;
    loadFailed = false;
    if (filePath.empty()) return MidiControlMap::defaults();
    struct stat status {};
    if (stat(filePath.c_str(), &status) != 0 && errno == ENOENT) {
        return MidiControlMap::defaults();
    }
    std::string text;
    if (const std::optional<std::string> why = readWhole(filePath, text)) {
        loadProblems.push_back(filePath + ": cannot read: " + *why);
        mustKeepAside = true;
        loadFailed = true;
        return MidiControlMap::defaults();
    }
    MidiMapReading reading = readMidiMapText(text, filePath);
    loadProblems = std::move(reading.problems);
    mustKeepAside = !loadProblems.empty();
    return reading.map;
}

bool MidiMapFile::willKeepAside() const {
    struct stat status {};
    return mustKeepAside && !filePath.empty() && stat(filePath.c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

std::optional<std::string> MidiMapFile::save(const MidiControlMap& map) {
    if (filePath.empty()) return "no folder for settings: neither XDG_CONFIG_HOME nor HOME is set";
    const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return folder.string() + ": " + error.message();
    const FolderLock lock(folder);
    if (lock.failed()) return lock.failed();
    return write(map);
}

std::optional<std::string> MidiMapFile::change(std::size_t index,
                                               const std::optional<MidiBinding>& binding,
                                               MidiControlMap& map) {
    auto apply = [&](MidiControlMap& target) {
        if (binding) {
            target.bind(index, *binding);
        } else {
            target.forget(index);
        }
    };
    if (filePath.empty()) {
        apply(map);
        return "no folder for settings: neither XDG_CONFIG_HOME nor HOME is set";
    }
    const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        apply(map);
        return folder.string() + ": " + error.message();
    }
    const FolderLock lock(folder);
    if (lock.failed()) {
        apply(map);
        return lock.failed();
    }
    // The file as it is now: another window may have changed it since it was read here.
    struct stat status {};
    std::string text;
    if (stat(filePath.c_str(), &status) != 0 && errno == ENOENT) {
        map = MidiControlMap::defaults();
    } else if (!readWhole(filePath, text)) {
        MidiMapReading reading = readMidiMapText(text, filePath);
        // Lines written since that were not understood are kept aside as at start-up.
        if (!reading.problems.empty()) mustKeepAside = true;
        map = reading.map;
    }
    apply(map);
    return write(map);
}

std::optional<std::string> MidiMapFile::write(const MidiControlMap& map) {
    try {
        // Streams are let through here only to be told apart and left alone below.
        const OutputTarget target =
            OutputTarget::find(filePath, OutputRules{"", true, "the map is a regular file"});
        if (target.kind() != OutputTarget::Kind::File) {
            return filePath + ": not a regular file; left as it is";
        }
        if (mustKeepAside && target.existing()) {
            if (std::optional<std::string> why = keepAside(target.path())) return why;
        }
        ReplacementFile replacement(target);
        writeAll(replacement.descriptor(), midiMapText(map));
        replacement.commit();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    mustKeepAside = false;
    return std::nullopt;
}

std::optional<std::string> MidiMapFile::keepAside(const std::string& resolved) {
    // A second name for the same file: the original stays where it is until the replacement
    // is complete, and the kept copy is the user's very file, whether it can be read or not.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string aside =
            resolved + ".bad" + (attempt == 1 ? std::string() : numberSuffix(attempt));
        if (link(resolved.c_str(), aside.c_str()) == 0) {
            keptAsidePath = aside;
            mustKeepAside = false;
            return std::nullopt;
        }
        if (errno != EEXIST) {
            return resolved + ": could not keep the old file aside as " + aside + ": " +
                   errorText(errno) + "; left as it is";
        }
    }
    return resolved + ": could not keep the old file aside; left as it is";
}
