#pragma once

#include "MidiControlMap.h"

#include <optional>
#include <string>
#include <vector>

// The user's MIDI map on disk: $XDG_CONFIG_HOME/brenlow-synth/midi-map, or
// ~/.config/brenlow-synth/midi-map. Read once at start-up; written only when the user changes a
// binding, whole (a replacement beside it, renamed into place, with the old file's mode). A file
// that could not be read, or had lines that were not understood, is kept aside under a name of
// its own before the first write replaces it, so that nothing the user wrote is lost.
class MidiMapFile {
  public:
    // The map file of this user, from the environment; empty when neither XDG_CONFIG_HOME (an
    // absolute path) nor HOME says where the configuration lives.
    static std::string defaultPath();

    explicit MidiMapFile(std::string path) : filePath(std::move(path)) {}

    // Reads the file: the defaults when there is none; the good lines over the defaults, and
    // one problem per bad line ("FILE:LINE: why") or a problem saying why the file could not be
    // read.
    MidiControlMap load();
    // What load() found wrong, in order; empty when the file was read whole or is missing.
    const std::vector<std::string>& problems() const { return loadProblems; }

    // Writes map; returns why it could not, or nothing when it is in place.
    std::optional<std::string> save(const MidiControlMap& map);

    const std::string& path() const { return filePath; }
    // Where the old file went before the last save replaced it, if it was kept aside.
    const std::string& keptAside() const { return keptAsidePath; }

  private:
    std::optional<std::string> keepAside(const std::string& resolved);

    std::string filePath;
    std::vector<std::string> loadProblems;
    // The file on disk holds something the program did not take in, and has not been kept yet.
    bool mustKeepAside = false;
    std::string keptAsidePath;
};
