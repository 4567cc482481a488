#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

// How much text a reader takes before it gives up: no line longer than maxLineBytes (without its
// '\n'), no more than maxTotalBytes in all.
struct TextLimits {
    std::size_t maxLineBytes;
    std::uint64_t maxTotalBytes;
};

// Text that is not what a short text file holds: a line or a whole text past its limit, or a
// NUL byte (binary data). what() says which, without the offending bytes.
class TextRefused : public std::runtime_error {
  public:
    TextRefused(std::size_t lineNumber, const std::string& reason)
        : std::runtime_error(reason), number(lineNumber) {}
    // 1-based number of the line where reading stopped.
    std::size_t lineNumber() const { return number; }

  private:
    std::size_t number;
};

// Reads the lines of a text from any stream (a file, a pipe, a device such as /dev/zero) with
// memory bounded by the limits: it holds one line at a time and stops at the first byte past a
// limit, whatever follows.
class BoundedLineReader {
  public:
    BoundedLineReader(std::istream& in, TextLimits limits) : in(in), limits(limits) {}

    // The next line, without its '\n', into line; false at the end of the text. Throws
    // TextRefused past a limit or at a NUL byte. A read error ends the text; the stream's bad()
    // tells it apart from the end.
    bool next(std::string& line);

    // 1-based number of the line last returned.
    std::size_t lineNumber() const { return number; }

  private:
    std::istream& in;
    TextLimits limits;
    std::size_t number = 0;
    std::uint64_t total = 0;
};
