#pragma once

#include <stdexcept>

// A file that is no playable Standard MIDI File, with what is wrong and where, without the
// file's path: "track 2 at byte 310: a running status with no status before it".
class MidiFileRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
