#include "ui/BoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Text that is not UTF-8 made wxString::FromUTF8 return nothing: a box with only OK.
TEST(BoxText, BytesThatAreNotUtf8ShowAsReplacementCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9.synth", "caf" + replacement + ".synth"},
        {"\xFF\xFE", replacement + replacement},
        {"cut \xE2\x82", "cut " + replacement + replacement},
        {"overlong \xC0\xAF", "overlong " + replacement + replacement},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxText::validUtf8(c.in), c.out) << c.in;
        EXPECT_FALSE(BoxText::of(c.in).empty()) << c.in;
    }
    EXPECT_EQ(BoxText::of("caf\xE9").ToStdString(wxConvUTF8), "caf" + replacement);
}

// A 4000-character line made a box 28082 pixels wide.
TEST(BoxText, ALongLineKeepsItsStartAndEndWithinTheLimit) {
    const std::string line = std::string("/home/user/x.synth:3: setting '")
                                 .append(4000, 'a')
                                 .append("': expected NAME=VALUE or NAME=VALUE@FRAME");
    const std::string shown = BoxText::shortLines("The sound was not loaded.\n\n" + line);
    const wxString text = wxString::FromUTF8(shown);
    const std::size_t newline = shown.rfind('\n');
    const wxString last = wxString::FromUTF8(shown.substr(newline + 1));
    EXPECT_EQ(last.length(), BoxText::longestLine);
    EXPECT_EQ(shown.substr(0, newline + 1), "The sound was not loaded.\n\n");
    EXPECT_EQ(shown.substr(newline + 1, 31), "/home/user/x.synth:3: setting '");
    EXPECT_NE(shown.find("\u2026"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 19), "or NAME=VALUE@FRAME");
    // Characters, not bytes: a line of 120 two-byte characters is kept whole, and a cut never
    // splits one.
    std::string wide;
    for (int i = 0; i < 120; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(BoxText::shortLines(wide), wide);
    const std::string cut = BoxText::shortLines(wide + "\xC3\xA9");
    EXPECT_EQ(BoxText::validUtf8(cut), cut);
    EXPECT_EQ(wxString::FromUTF8(cut).length(), BoxText::longestLine);
}

// A file name with 300 line breaks made a box 5215 pixels tall, its OK off the screen.
TEST(BoxText, ManyLinesKeepTheirStartAndEndWithinTheLimit) {
    std::string path = "/home/user/";
    for (int i = 1; i <= 300; ++i)
        path += "part" + std::to_string(i) + "\n";
    path += "end.synth";
    const std::string text = "Cannot open " + path + ": no such file";
    const wxString shown = BoxText::of(text);
    std::vector<std::string> lines;
    std::string line;
    for (const char c : shown.ToStdString(wxConvUTF8)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    ASSERT_EQ(lines.size(), BoxText::mostLines);
    EXPECT_EQ(lines.front(), "Cannot open /home/user/part1");
    EXPECT_EQ(lines[12], "part13");
    EXPECT_EQ(lines[13], "\u2026 282 more lines \u2026");
    EXPECT_EQ(lines[14], "part296");
    EXPECT_EQ(lines.back(), "end.synth: no such file");
    // A text of the most lines a box shows, or of fewer, shows whole.
    std::string most = "line";
    for (std::size_t i = 1; i < BoxText::mostLines; ++i)
        most += "\nline";
    EXPECT_EQ(BoxText::fewerLines(most), most);
    EXPECT_EQ(BoxText::fewerLines("one\n"), "one\n");
}

// 2000 bad lines of a MIDI map went into one box 34166 pixels tall.
TEST(BoxText, OfManyLinesAFewAreQuotedAndTheRestCounted) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 2000; ++i)
        lines.push_back(std::string("map:").append(std::to_string(i)).append(": not understood"));
    EXPECT_EQ(BoxText::fewOf(lines), "map:1: not understood\nmap:2: not understood\n"
                                     "map:3: not understood\nmap:4: not understood\n"
                                     "map:5: not understood\nand 1995 more\n");
    lines.resize(5);
    EXPECT_EQ(BoxText::fewOf(lines).find("more"), std::string::npos);
}

} // namespace
