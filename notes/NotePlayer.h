#pragma once

#include "dsp/Nonblocking.h"
#include "engine/SynthParams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class NoteVoice;

// One MIDI channel message at a frame of a render call: `frame` counts from the call's first
// frame; `bytes` holds `size` bytes, status first (1 to 3).
struct TimedMidiMessage {
    std::uint32_t frame = 0;
    std::uint8_t size = 0;
    std::uint8_t bytes[3] = {};
};

// How the instrument is played: the one voice sounding for ever, as the sliders set it, or
// notes from MIDI, each a voice of its own, silent between notes.
enum class PlayMode : std::uint8_t { drone, notes };

// Plays MIDI notes with the voice the block's settings describe (the block's signal-object
// pointers are not used: every note has nine objects of its own, started afresh at its
// note-on). Up to maxNotes notes sound at once; one more takes the oldest note's voice. Note 69
// at velocity 127, without bend, sounds exactly as the drone does from fresh objects. Every
// object is made in the constructor: handling messages and rendering never allocate, lock or
// wait.
class NotePlayer {
  public:
    static constexpr std::size_t maxNotes = 16;

    // Voices at `rate` frames a second (a device's or host's own).
    explicit NotePlayer(float rate);
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // One message, taking effect from the next frame rendered: note on and off (a note-on of
    // velocity 0 is a note-off), the sustain pedal (CC 64), all sound off and all notes off
    // (CC 120, CC 123), reset all controllers (CC 121), pitch bend (±2 semitones). Any channel.
    // Everything else, and anything malformed, is ignored.
    void handle(const std::uint8_t* bytes, std::size_t size) SYNTH_NONBLOCKING;

    // Renders frameCount frames of every sounding note, summed, into interleaved stereo (the
    // same sample in both channels), with the settings of params; messages take effect at
    // their frames (in order; frames past the call's end at its end).
    void render(const SynthParams& params, float* output, unsigned long frameCount,
                const TimedMidiMessage* messages = nullptr,
                std::size_t messageCount = 0) SYNTH_NONBLOCKING;
    // The same into one array per channel.
    void renderPlanar(const SynthParams& params, float* left, float* right,
                      unsigned long frameCount, const TimedMidiMessage* messages = nullptr,
                      std::size_t messageCount = 0) SYNTH_NONBLOCKING;

    // True while any note sounds: held by its key or the pedal, or fading out.
    bool sounding() const SYNTH_NONBLOCKING;
    // Every note silent at once; pedal up, bend centred.
    void reset() SYNTH_NONBLOCKING;

  private:
    void noteOn(std::uint8_t note, std::uint8_t velocity) SYNTH_NONBLOCKING;
    void noteOff(std::uint8_t note) SYNTH_NONBLOCKING;
    void controlChange(std::uint8_t control, std::uint8_t value) SYNTH_NONBLOCKING;
    void setPedal(bool down) SYNTH_NONBLOCKING;
    void setBend(float semitones) SYNTH_NONBLOCKING;
    // The factor a note's voice frequencies take under the current bend.
    float transpositionOf(std::uint8_t note) const SYNTH_NONBLOCKING;
    template <class Output>
    void renderInto(const SynthParams& params, Output output, unsigned long frameCount,
                    const TimedMidiMessage* messages,
                    std::size_t messageCount) SYNTH_NONBLOCKING;
    template <class Output>
    void renderSpan(const SynthParams& params, Output output,
                    unsigned long frameCount) SYNTH_NONBLOCKING;

    std::array<std::unique_ptr<NoteVoice>, maxNotes> voices;
    bool pedalDown = false;
    float bend = 0.0f; // semitones
    std::uint64_t startCount = 0;
};
