#pragma once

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
// CRLF line included, does not count.
class SettingsFile {
  public:
    // The setting lines of an open stream, in file order.
    static std::vector<SettingsFileLine> lines(std::istream& in);

    // The setting lines of the file at path; throws UsageError naming the file when it cannot be
    // read.
    static std::vector<SettingsFileLine> read(const std::string& path);
};
