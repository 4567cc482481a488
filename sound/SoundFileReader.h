#pragma once

#include "sound/SoundText.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Why a sound file cannot be loaded: "PATH:LINE: reason", or "PATH: reason" when the file as a
// whole is at fault.
class SoundFileError : public std::runtime_error {
  public:
    SoundFileError(const SoundProblem& problem, int systemError = 0);

    const std::string& path() const { return problem.file; }
    // The 1-based line at fault, or 0 for the whole file.
    std::size_t line() const { return problem.line; }
    const std::string& reason() const { return problem.message; }
    // The line names no setting and none close to it.
    bool unknownName() const { return problem.unknownName; }
    // The errno of the call that could not read the file, or 0 when the file is at fault.
    int systemError() const { return error; }

  private:
    SoundProblem problem;
    int error;
};

// The largest sound file read, the largest sound text: larger was picked by mistake, and is
// refused before it is read.
inline constexpr std::size_t soundFileLimit = soundTextLimit;

// Which files a sound is read from: regular files only, for a reader that must never wait (a
// FIFO or device is then refused unopened), or any file but a folder, a pipe included.
enum class SoundSource { RegularFile, AnyFile };

// The settings of the sound file at path with their lines, in file order; the whole file is
// checked first, so a read is all or nothing. Throws SoundFileError with the first problem: a
// file the source does not allow, one that cannot be read, one over soundFileLimit bytes, and
// what parseSoundText finds wrong.
std::vector<SoundLine> readSoundLines(const std::string& path, SoundSource source);

// The settings of the sound file at path, for the window: a regular file, every setting at
// frame 0 (a setting from a later frame only an offline render can honour). Throws
// SoundFileError.
std::vector<Setting> readSoundFile(const std::string& path);
