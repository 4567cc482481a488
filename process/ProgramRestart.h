#pragma once

#include <string>

// Starts this program anew: with the sound in soundText (a sound file's text) and, when
// deviceName is not empty, the device row of that name selected. The sound goes to a private
// temporary file that the new program reads at its start and that is removed once it has.
// Returns an empty text when the new program runs, else what went wrong.
std::string restartProgram(const std::string& soundText, const std::string& deviceName);
