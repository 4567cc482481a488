#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text for a box that the program did not write itself: a file's name, a line of a file, a
// library's words. Whatever it holds, the box shows words and fits the screen: bytes that are
// not UTF-8 show as replacement characters (never an empty box), a long line keeps its start and
// its end, so does a text of many lines, and of a list of many lines a few are quoted and the
// rest counted.
class BoxText {
  public:
    // Characters of a line a box shows at most.
    static constexpr std::size_t longestLine = 120;
    // Lines of text a box shows at most: with the longest lines wrapped, the box still fits a
    // screen 1024 pixels tall.
    static constexpr std::size_t mostLines = 20;
    // Lines quoted of a longer list.
    static constexpr std::size_t quotedLines = 5;

    // text with every byte sequence that is not UTF-8 replaced by U+FFFD.
    static std::string validUtf8(std::string_view text);
    // Every line of more than longestLine characters cut in its middle, marked with an ellipsis;
    // text must be valid UTF-8.
    static std::string shortLines(std::string_view text);
    // Text of more than mostLines lines cut in its middle: its first and last lines kept around
    // one that counts the lines left out, mostLines in all.
    static std::string fewerLines(std::string_view text);
    // The first quotedLines of lines, one a line, then "and N more" for the rest.
    static std::string fewOf(const std::vector<std::string>& lines);
    // validUtf8, shortLines and fewerLines, as the toolkit's text.
    static wxString of(std::string_view text);
};
