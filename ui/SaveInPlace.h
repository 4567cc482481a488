#pragma once

#include <string>
#include <vector>

// Whether Ctrl+S may write a sound back over the file it came from. A sound opened from the
// program's examples, from a folder that is not the user's own or from a file the user may not
// write is someone else's: saving it asks for a new name instead (Save As), so that an example
// and its header comments are never overwritten by a shortcut.
bool savesInPlace(const std::string& path, const std::vector<std::string>& exampleFolders);

// The folders that hold the program's example sounds: the source tree's, and the installed ones
// beside the program (share/doc/brenlow-synth/examples of its prefix).
std::vector<std::string> exampleSoundFolders();
