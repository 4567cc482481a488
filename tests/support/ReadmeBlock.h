#pragma once

#include <optional>
#include <string>

// The text the README carries between "<!-- NAME:begin -->\n" and "<!-- NAME:end -->", which
// must lie in the section under heading ("## Settings") with no other section starting before
// its end; nothing, with the failure recorded, when it does not. The README is read from the
// source tree (SYNTH_SOURCE_DIR).
std::optional<std::string> readmeBlock(const std::string& heading, const std::string& name);
