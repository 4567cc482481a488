#pragma once

#include "midi/MidiControlMap.h"

#include <optional>
#include <string>
#include <vector>

// The user's MIDI map on disk: $XDG_CONFIG_HOME/brenlow-synth/midi-map, or
// ~/.config/brenlow-synth/midi-map. Read at start-up; written only when the user changes a
// binding. Several windows may share it: a change re-reads the file under an advisory lock on
// its folder and changes only that binding, so that one window's save never undoes another's.
// The file is written whole (a replacement beside it, renamed into place, with the old file's
// mode). A file that could not be read, or had lines that were not understood, is kept aside
// under a name of its own before the first write replaces it, so that nothing the user wrote is
// lost.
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
    // Whether load() could not read the file at all (then problems() holds the one reason).
    bool unreadable() const { return loadFailed; }
    // Whether a file is there to be kept aside before the first write replaces it: a regular
    // file holding something the program did not take in.
    bool willKeepAside() const;

    // Writes map whole; returns why it could not, or nothing when it is in place.
    std::optional<std::string> save(const MidiControlMap& map);
    // Under the lock: reads the file as it is now (another window may have changed it; the
    // map in memory stands in for a file that cannot be read), binds setting `index` to
    // `binding` or to nothing, and writes the result. `map` becomes the result, written or not.
    // Returns why it could not be written.
    std::optional<std::string> change(std::size_t index, const std::optional<MidiBinding>& binding,
                                      MidiControlMap& map);

    const std::string& path() const { return filePath; }
    // Where the old file went before the last save replaced it, if it was kept aside.
    const std::string& keptAside() const { return keptAsidePath; }

  private:
    std::optional<std::string> keepAside(const std::string& resolved);
    // Writes map; the caller holds the lock.
    std::optional<std::string> write(const MidiControlMap& map);

    std::string filePath;
    std::vector<std::string> loadProblems;
    // The file on disk holds something the program did not take in, and has not been kept yet.
    bool mustKeepAside = false;
    bool loadFailed = false;
    std::string keptAsidePath;
};
