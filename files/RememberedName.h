#pragma once

#include <optional>
#include <string>

// A name the program remembers between runs, one line in a file of the user's configuration
// (such as the output device last chosen). The file is written whole: a replacement beside it,
// renamed into place, with the old file's mode. A file that is not a regular file, or that could
// not be read as one line, is the user's: it is never replaced.
class RememberedName {
  public:
    // Longest name kept; a longer file is not one of these.
    static constexpr std::size_t longestName = 4096;

    // path empty: nothing is remembered, and a save says why.
    explicit RememberedName(std::string path) : filePath(std::move(path)) {}

    // The name in the file; nothing when there is no file or it could not be read (then it is
    // left alone from now on).
    std::optional<std::string> load();
    // Writes name as the file's one line; returns why it could not, or nothing when it is in
    // place.
    std::optional<std::string> save(const std::string& name);

    const std::string& path() const { return filePath; }

  private:
    std::string filePath;
    // The file on disk could not be read: it stays as it is.
    bool unreadable = false;
};
