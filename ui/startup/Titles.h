#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// How many titles the status bar picks from.
inline constexpr std::size_t statusTitleCount = 142;

// The status-bar titles, in the order they are appended to the list: one line each, at most
// 49 characters.
extern const std::array<std::string_view, statusTitleCount> statusTitles;
