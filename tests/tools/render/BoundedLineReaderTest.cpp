// Reading the text of a user's file in bounded memory, whatever the file turns out to be.

#include "BoundedLineReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// An endless text, as /dev/zero or /dev/urandom give: the pattern over and over, one byte per
// read so that the count of bytes handed out is exact.
class EndlessText : public std::streambuf {
  public:
    explicit EndlessText(std::string pattern) : pattern(std::move(pattern)) {}
    std::uint64_t handedOut() const { return count; }

  protected:
    int_type underflow() override {
        return traits_type::to_int_type(pattern[count % pattern.size()]);
    }
    int_type uflow() override {
        return traits_type::to_int_type(pattern[count++ % pattern.size()]);
    }

  private:
    std::string pattern;
    std::uint64_t count = 0;
};

constexpr TextLimits limits{16, 100};

std::vector<std::string> allLines(const std::string& text) {
    std::istringstream in(text);
    BoundedLineReader reader(in, limits);
    std::vector<std::string> lines;
    for (std::string line; reader.next(line);) {
        lines.push_back(line);
        EXPECT_EQ(reader.lineNumber(), lines.size());
    }
    return lines;
}

struct RefusedCase {
    const char* kind;
    std::string text;
    std::size_t line;
    const char* reason;
};

} // namespace

// Lines come without their '\n', the last one also without it, an empty one kept; a line of
// exactly the limit and a text of exactly the limit pass.
TEST(BoundedLineReader, ReadsLinesUpToTheLimits) {
    EXPECT_EQ(allLines("a\n\nb c\nlast"), (std::vector<std::string>{"a", "", "b c", "last"}));
    EXPECT_EQ(allLines(""), std::vector<std::string>{});
    EXPECT_EQ(allLines("\n"), std::vector<std::string>{""});
    EXPECT_EQ(allLines(std::string(16, 'x') + "\n"),
              std::vector<std::string>{std::string(16, 'x')});
    const std::string hundred = std::string(9, 'y') + "\n";
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += hundred;
    EXPECT_EQ(allLines(text).size(), 10u);
}

// Past a limit, or at a NUL byte, reading stops with the number of the line it stopped in.
TEST(BoundedLineReader, RefusesTextPastTheLimitsWithTheLineNumber) {
    for (const RefusedCase& c :
         {RefusedCase{"LongFirstLine", std::string(17, 'x'), 1, "a line longer than 16 bytes"},
          RefusedCase{"LongThirdLine", "a\nb\n" + std::string(40, 'x') + "\n", 3,
                      "a line longer than 16 bytes"},
          RefusedCase{"TooMuchInAll",
                      [] {
                          std::string t;
                          for (int i = 0; i < 30; ++i)
                              t += "line\n";
                          return t;
                      }(),
                      21, "longer than 100 bytes in all"},
          RefusedCase{"NulByte", std::string("ok\nbin\0ary\n", 11), 2, "a NUL byte"}}) {
        SCOPED_TRACE(c.kind);
        std::istringstream in(c.text);
        BoundedLineReader reader(in, limits);
        std::string line;
        try {
            while (reader.next(line)) {
            }
            ADD_FAILURE() << "accepted";
        } catch (const TextRefused& refused) {
            EXPECT_EQ(refused.lineNumber(), c.line);
            EXPECT_NE(std::string(refused.what()).find(c.reason), std::string::npos)
                << refused.what();
        }
    }
}

// An endless source is read no further than one byte past a limit: memory and time stay
// bounded. Guards against a settings file of /dev/zero growing to gigabytes.
TEST(BoundedLineReader, StopsReadingAnEndlessSourceAtTheLimit) {
    for (const auto& [pattern, mostBytes] :
         {std::pair<std::string, std::uint64_t>{"z", limits.maxLineBytes + 1},
          {"12345678\n", limits.maxTotalBytes + 1},
          {std::string(1, '\0'), 1}}) {
        EndlessText source(pattern);
        std::istream in(&source);
        BoundedLineReader reader(in, limits);
        std::string line;
        EXPECT_THROW(while (reader.next(line)){}, TextRefused);
        EXPECT_LE(source.handedOut(), mostBytes);
        EXPECT_LE(line.size(), limits.maxLineBytes);
    }
}
