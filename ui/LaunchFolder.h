#pragma once

#include <string>

// The environment variable in which the installed launcher passes the folder the user started
// it in: the launcher starts the program in the logo's folder, so a path the user gave relative
// to their own folder is resolved against this one.
inline constexpr const char* launchFolderVariable = "SYNTH_LAUNCH_FOLDER";

// path as an absolute path: a relative one is taken from the launcher's folder when the
// launcher passed one (an absolute path), else from the current working directory.
std::string pathFromLaunchFolder(const std::string& path);

// Where the file choosers start before a sound was opened or saved: the folder the user started
// the program in. Started from the desktop, that is the logo's folder, where nobody keeps sounds,
// so the home folder instead.
std::string chooserFolderAtStart();
