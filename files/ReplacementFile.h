#pragma once

#include "files/OutputTarget.h"

#include <string>

// The new contents of a regular file, written beside it in the same folder and put in its
// place whole, by one rename, only when complete. An existing file's mode is kept, and its
// owner where the process may give it away.
class ReplacementFile {
  public:
    enum class Naming {
        // No name until commit() (O_TMPFILE): nothing can be left behind, whatever ends the
        // process. Falls back to Hidden where the system or the file system lacks it.
        Unnamed,
        // A hidden name beside the target, removed on failure and through SignalCleanup on any
        // catchable terminating signal the program handles; only SIGKILL or a crash of the machine leaves it.
        Hidden,
    };

    // Creates the file; throws PathRefused when the target's folder cannot take it and
    // std::runtime_error when the machine fails (a full disk, an I/O error).
    explicit ReplacementFile(const OutputTarget& target, Naming naming = Naming::Unnamed);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the file unless committed.
    ~ReplacementFile();

    // The open file, for writing.
    int descriptor() const { return fd; }
    // How the file was made: Hidden when Unnamed fell back.
    Naming naming() const { return temporaryName.empty() ? Naming::Unnamed : Naming::Hidden; }
    // Flushes the file to the disk and puts it at the target's path; throws std::runtime_error
    // when it cannot, leaving the target as it was.
    void commit();

  private:
    void openUnnamed(const std::string& folder);
    void openHidden();
    void copyOwnerAndMode();
    void linkUnnamedInPlace();
    void replaceTarget(const std::string& from);
    void discard() noexcept;

    const OutputTarget target;
    int fd = -1;
    // The hidden name while the file has one.
    std::string temporaryName;
};
