#pragma once

#include <string>

// The path of the program's configuration file `name` for this user:
// $XDG_CONFIG_HOME/brenlow-synth/NAME, or ~/.config/brenlow-synth/NAME; empty when neither
// XDG_CONFIG_HOME (an absolute path) nor HOME says where the configuration lives.
std::string userConfigFile(const char* name);
