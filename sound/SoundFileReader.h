#pragma once

#include "Setting.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Why a sound file cannot be loaded: "PATH:LINE: reason", or "PATH: reason" when the file as a
// whole is at fault.
class SoundFileError : public std::runtime_error {
  public:
    SoundFileError(const std::string& path, std::size_t line, const std::string& reason);

    const std::string& path() const { return filePath; }
    // The 1-based line at fault, or 0 for the whole file.
    std::size_t line() const { return lineNumber; }
    const std::string& reason() const { return why; }

  private:
    std::string filePath;
    std::size_t lineNumber;
    std::string why;
};

// The largest sound file read: a full sound takes under 2 KiB, so anything larger was picked
// by mistake and is refused before it is read.
inline constexpr std::size_t soundFileLimit = 1 << 20;

// The settings of the sound file at path, for the window, in file order, every one at frame 0.
// The whole file is checked before anything is returned, so a load is all or nothing. Refused
// with SoundFileError: a path that is no regular file (a folder, FIFO or device is never opened
// in a way that could wait), one that cannot be read, one over soundFileLimit bytes, binary
// content, a line that is no setting, and a setting from a frame past 0, which only an offline
// render can honour.
std::vector<Setting> readSoundFile(const std::string& path);
