#pragma once

#include "BoundedLineReader.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// One setting as a settings file writes it: the text of a line, trimmed and without its comment,
// and the 1-based number of that line.
struct SettingsFileLine {
    std::size_t number;
    std::string text;

    bool operator==(const SettingsFileLine&) const = default;
};

// A sound saved as text: one NAME=VALUE or NAME=VALUE@FRAME a line. Blank lines are skipped,
// '#' starts a comment (a whole line or the rest of one) and surrounding whitespace, a CR of a
// CRLF line included, does not count; nor does a UTF-8 byte-order mark at the start, which some
// editors write.
class SettingsFile {
  public:
    // A setting line is a few dozen bytes and a sound 34 settings, or some thousands with
    // changes at frames; past these limits the text is not a settings file, and reading stops
    // there (a pipe or /dev/zero would otherwise fill the memory).
    static constexpr TextLimits limits{4 * 1024, 1024 * 1024};

    // The setting lines of an open stream, in file order. Throws TextRefused past the limits.
    static std::vector<SettingsFileLine> lines(std::istream& in);

    // The setting lines of the file at path, which may also be a pipe such as /dev/stdin; throws
    // UsageError naming the file when it cannot be read, and FILE:LINE when its text is refused.
    static std::vector<SettingsFileLine> read(const std::string& path);

    // Likewise for an open stream such as standard input, named in messages as name.
    static std::vector<SettingsFileLine> read(std::istream& in, const std::string& name);
};
