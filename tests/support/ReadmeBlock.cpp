/*
 * Cuts a marked block out of the README by plain text search, recording each problem as a
 * non-fatal test failure so that the caller still gets control back.
 */
#include "tests/support/ReadmeBlock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> readmeBlock(const std::string& heading, const std::string& name) {
    const std::filesystem::path readme = std::filesystem::path(SYNTH_SOURCE_DIR) / "README.md";
    std::ifstream in(readme);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string begin = "<!-- " + name + ":begin -->\n";
    const std::string end = "<!-- " + name + ":end -->";
    // The newlines make the heading match only as a whole line: "## Settings" is not found in "###
    // Settings".
    const std::size_t at = text.find("\n" + heading + "\n");
    const std::size_t first = text.find(begin);
    const std::size_t last = text.find(end);
    EXPECT_FALSE(text.empty()) << readme;
    EXPECT_NE(at, std::string::npos) << heading;
    EXPECT_NE(first, std::string::npos) << begin;
    EXPECT_NE(last, std::string::npos) << end;
    if (text.empty() || at == std::string::npos || first == std::string::npos ||
        last == std::string::npos) {
        return std::nullopt;
    }
    EXPECT_LT(at, first);
    // Starting at at + 1 skips the newline before the heading itself; in the last section the
    // search gives npos, which exceeds last.
    EXPECT_GT(text.find("\n## ", at + 1), last) << "the block lies in its own section";
    EXPECT_LT(first, last);
    if (first >= last) return std::nullopt;
    return text.substr(first + begin.size(), last - first - begin.size());
}
