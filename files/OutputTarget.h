#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

// Who writes a file a user names: how its messages start and what a path may name.
struct OutputRules {
    // Starts every message, e.g. "--output: " where a command-line option gave the path.
    std::string messagePrefix;
    // Whether a character device or a FIFO is written through; else it is refused.
    bool streamsAllowed = false;
    // Ends a refusal, saying what the writer takes, e.g. "synth-render writes regular files".
    std::string accepts;
};

// What a path for a file to write names, found before anything is written.
//  - No file (or a symbolic link to no file): a new regular file at the path, or at the place
//    the link names, which must be in an existing folder; the link stays a link.
//  - A regular file, or a symbolic link to one: the file the link resolves to, replaced whole
//    when the new contents are complete; links stay links.
//  - A character device or a FIFO (a link to one is followed): written through, never replaced,
//    where the rules allow streams; refused otherwise.
//  - A directory, a block device or a socket: refused.
class OutputTarget {
  public:
    enum class Kind {
        // A regular file, created or replaced.
        File,
        // A character device or FIFO, opened and written in order.
        Stream,
    };

    // Looks at path; throws PathRefused, naming it, when it is empty or cannot take the file,
    // and std::runtime_error when the machine fails to tell (an I/O error, no memory).
    static OutputTarget find(const std::string& path, const OutputRules& rules);

    Kind kind() const { return targetKind; }
    // The path as given, for messages.
    const std::string& given() const { return givenPath; }
    // Where to write: for a File, the path with its symbolic links resolved.
    const std::string& path() const { return resolvedPath; }
    // The file being replaced, if any.
    const std::optional<struct stat>& existing() const { return existingFile; }
    // "PREFIXcannot write 'PATH': why", naming where a link to no file leads.
    std::string cannotWrite(const std::string& why) const;

  private:
    OutputTarget(const OutputRules& rules, Kind kind, std::string given, std::string resolved,
                 std::optional<struct stat> existing);
    std::string refusal(const char* what) const;

    OutputRules rules;
    Kind targetKind;
    std::string givenPath;
    std::string resolvedPath;
    std::optional<struct stat> existingFile;
};
