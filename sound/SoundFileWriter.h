#pragma once

#include "engine/SynthParams.h"

#include <string>

// A sound as the window saves it: a header comment line saying what wrote it, then all 34
// settings as NAME=VALUE lines in the parameter table's order. Each value is the shortest
// decimal that reads back as the same float, written with '.' whatever the locale, so the file
// plays in synth-render exactly as the block plays in the window.

// The whole text of the file for the values in params.
std::string soundFileText(const SynthParams& params);

// Writes soundFileText(params) to path, replacing a file there whole and only once complete,
// its mode kept; a folder, device, FIFO or socket is refused. Throws PathRefused when the path
// cannot take the file and std::runtime_error when writing it fails; the message names the path.
void saveSoundFile(const std::string& path, const SynthParams& params);
