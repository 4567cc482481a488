#pragma once

#include "sound/Setting.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What is wrong with a sound, where: the file (or other source) it came from, the 1-based line,
// or 0 when the text as a whole is at fault, and why.
struct SoundProblem {
    std::string file;
    std::size_t line;
    std::string message;
    // The line names no setting and none close to it: the program says where the names are.
    bool unknownName = false;

    // "FILE:LINE: message", or "FILE: message" for the whole text.
    std::string located() const;
    bool operator==(const SoundProblem&) const = default;
};

// One setting of a sound, with the line it stands on and its text (trimmed, without comment).
struct SoundLine {
    Setting setting;
    std::size_t line;
    std::string text;
};

// A sound read from text: its settings in text order, or what is wrong with it.
struct SoundText {
    std::vector<SoundLine> settings;
    // Empty when the text is a sound; else every bad line in order (binary content or a text
    // past the limit is the one problem).
    std::vector<SoundProblem> problems;
};

// The largest sound: a full sound takes under 2 KiB, so anything larger was picked by mistake.
inline constexpr std::size_t soundTextLimit = 1 << 20;
// The longest line: a setting line is a few dozen bytes.
inline constexpr std::size_t soundLineLimit = 4 * 1024;

// Reads the text of a sound: one NAME=VALUE or NAME=VALUE@FRAME a line. Blank lines are skipped,
// '#' starts a comment (a whole line or the rest of one) and surrounding white space, a CR of a
// CRLF line included, does not count; nor does a UTF-8 byte-order mark at the start, which some
// editors write. A control character other than white space makes the text binary, no sound.
// source names the text in the problems, usually the file's path.
SoundText parseSoundText(std::string_view text, std::string_view source);
