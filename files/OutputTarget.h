#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

// What an --output path names, found before anything is rendered.
//  - No file (or a symbolic link to no file): a new regular file at the path, or at the place
//    the link names, which must be in an existing folder; the link stays a link.
//  - A regular file, or a symbolic link to one: the file the link resolves to, replaced whole
//    when the render is complete; links stay links.
//  - A character device or a FIFO (a link to one is followed): written through, never replaced.
//  - A directory, a block device or a socket: refused.
class OutputTarget {
  public:
    enum class Kind {
        // A regular file, created or replaced.
        File,
        // A character device or FIFO, opened and written in order.
        Stream,
    };

    // Looks at path; throws UsageError, naming it, when it is empty or cannot take the sound,
    // and std::runtime_error when the machine fails to tell (an I/O error, no memory).
    static OutputTarget find(const std::string& path);

    Kind kind() const { return targetKind; }
    // The path as given on the command line, for messages.
    const std::string& given() const { return givenPath; }
    // Where to write: for a File, the path with its symbolic links resolved.
    const std::string& path() const { return resolvedPath; }
    // The file being replaced, if any.
    const std::optional<struct stat>& existing() const { return existingFile; }
    // "--output: cannot write 'PATH': why", naming where a link to no file leads.
    std::string cannotWrite(const std::string& why) const;

  private:
    OutputTarget(Kind kind, std::string given, std::string resolved,
                 std::optional<struct stat> existing);

    Kind targetKind;
    std::string givenPath;
    std::string resolvedPath;
    std::optional<struct stat> existingFile;
};
