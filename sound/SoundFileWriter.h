#pragma once

#include "SynthParams.h"

#include <string>

// The text of a sound file holding every setting of params: a comment line, then NAME=VALUE a
// line for all 34 parameters in table order, each value the shortest decimal that reads back
// as exactly the same float.
std::string soundFileText(const SynthParams& params);
