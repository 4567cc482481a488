/*
 * Turns the parameter table into rows of finished strings, then lays those same rows out either as
 * aligned text or as Markdown. Both layouts start from settingsReferenceRows(), so they differ in
 * arrangement and not in values. The aligned text needs two passes, one to measure the columns and
 * one to print them.
 */
#include "tools/render/SettingsReference.h"

#include "engine/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <string_view>

namespace {

// Six significant digits, which give the values of the table as they are written (0.01, 50000).
std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string range(float lowest, float highest) {
    return number(lowest) + " to " + number(highest);
}

// Columns of the text table, as header and cell.
struct Column {
    std::string_view header;
    // A pointer to member, so that one list of columns serves both for measuring the rows and for
    // printing them.
    std::string SettingsReferenceRow::*cell;
};

// The note is no column here: settingsReferenceText() prints it below the rows it belongs to.
constexpr std::array<Column, 6> textColumns = {{
    {"NAME", &SettingsReferenceRow::name},
    {"WINDOW LABEL", &SettingsReferenceRow::label},
    {"RANGE", &SettingsReferenceRow::range},
    {"UNIT", &SettingsReferenceRow::unit},
    {"START", &SettingsReferenceRow::start},
    {"WINDOW SLIDER", &SettingsReferenceRow::slider},
}};

constexpr std::size_t textMargin = 2;
constexpr std::size_t textGap = 2;
constexpr std::size_t textWidth = 80;

// Words of text filled into lines of at most width - indent characters, each line indented.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::string line;
    // Reading word by word turns line breaks and runs of spaces in the text into single spaces.
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        // The 1 is the space before the word. With indent 10 and width 80, a line of 64 characters
        // still takes a word of 5 (10 + 64 + 1 + 5 = 80) but not one of 6. A word too long for any
        // line is not broken: it gets a line of its own that runs past the width.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += std::string(indent, ' ') + line + '\n';
    return out;
}

} // namespace

std::vector<SettingsReferenceRow> settingsReferenceRows() {
    std::vector<SettingsReferenceRow> rows;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const ParameterInfo& info = parameterTable[i];
        // The values stand in the member order of SettingsReferenceRow. As they are all strings, a
        // swapped pair would still compile.
        rows.push_back({std::string(info.name), std::string(info.label),
                        range(info.minimum, info.maximum),
                        info.unit.empty() ? "-" : std::string(info.unit), number(startupValue(i)),
                        range(scaledPosition(0, info.sliderScale),
                              scaledPosition(sliderTopPosition, info.sliderScale)) +
                            " by " + number(info.sliderScale),
                        std::string(info.note)});
    }
    return rows;
}

std::string settingsReferenceText() {
    const std::vector<SettingsReferenceRow> rows = settingsReferenceRows();
    std::array<std::size_t, textColumns.size()> widths{};
    for (std::size_t c = 0; c < textColumns.size(); ++c) {
        // Starting from the header's length and growing with the cells keeps the width at least as
        // large as what is printed, so the unsigned subtraction that gives the padding below
        // cannot wrap.
        widths[c] = textColumns[c].header.size();
        for (const SettingsReferenceRow& row : rows) {
            widths[c] = std::max(widths[c], (row.*textColumns[c].cell).size());
        }
    }
    // Pads one line; cellOf picks the header or a row's cell for a column, so headings and values
    // line up by the same code.
    const auto line = [&](auto cellOf) {
        std::string text(textMargin, ' ');
        for (std::size_t c = 0; c < textColumns.size(); ++c) {
            const std::string cell(cellOf(textColumns[c]));
            text += cell;
            // The last column gets no padding, which leaves no trailing spaces.
            if (c + 1 < textColumns.size())
                text += std::string(widths[c] - cell.size() + textGap, ' ');
        }
        return text + '\n';
    };
    // Notes stand under the label column, clear of the names.
    const std::size_t noteIndent = textMargin + widths[0] + textGap;

    std::string text = line([](const Column& column) { return column.header; });
    for (std::size_t r = 0; r < rows.size(); ++r) {
        text += line([&](const Column& column) { return rows[r].*column.cell; });
        // Rows with notes A, A, B print A after the second row and B after the third. The test for
        // the last row comes first, so rows[r + 1] is not read past the end.
        const bool lastOfRun = r + 1 == rows.size() || rows[r + 1].note != rows[r].note;
        if (!rows[r].note.empty() && lastOfRun) {
            text += wrapped(rows[r].note, noteIndent, textWidth);
        }
    }
    return text;
}

std::string settingsReferenceMarkdown() {
    std::string text = "| Setting | Window label | Range | Unit | Start value | Window slider, "
                       "positions 0 to " +
                       std::to_string(sliderTopPosition) +
                       " | What the ends do |\n|---|---|---|---|---|---|---|\n";
    for (const SettingsReferenceRow& row : settingsReferenceRows()) {
        // Each row carries its own note here, so a shared note is repeated.
        text += "| `" + row.name + "` | " + row.label + " | " + row.range + " | " + row.unit +
                " | " + row.start + " | " + row.slider + " | " + row.note + " |\n";
    }
    return text;
}
