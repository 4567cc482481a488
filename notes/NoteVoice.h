#pragma once

#include "dsp/Envelope.h"
#include "dsp/Nonblocking.h"
#include "dsp/SineOscillator.h"
#include "engine/VoiceObjects.h"
#include "engine/VoiceSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// One note's voice: nine signal objects of its own, its pitch and loudness, and the fade that
// ends it after its key (and the pedal) let go. Made before any rendering; starting, ending and
// rendering a note allocate nothing.
class NoteVoice {
  public:
    // Where the note is: silent and free, held by its key, held by the pedal after its key let
    // go, or fading out.
    enum class Stage : std::uint8_t { free, held, sustained, releasing };

    // Frames rendered at a time, the most addTo takes.
    static constexpr std::size_t maxFrames = 64;

    explicit NoteVoice(float rate);

    // Starts `note` afresh from the next frame rendered: every object at its start state, held.
    // gain scales the output (the velocity's), transposition the four voice frequencies; serial
    // orders the notes by their start.
    void start(std::uint8_t note, float gain, float transposition,
               std::uint64_t serial) SYNTH_NONBLOCKING;
    void setTransposition(float factor) SYNTH_NONBLOCKING { transposition = factor; }
    // The key let go while the pedal holds the note.
    void sustain() SYNTH_NONBLOCKING { stage = Stage::sustained; }
    // Fades out from the next frame rendered over the release time the settings then give.
    void release() SYNTH_NONBLOCKING;
    // Silent and free at once.
    void silence() SYNTH_NONBLOCKING { stage = Stage::free; }

    Stage currentStage() const SYNTH_NONBLOCKING { return stage; }
    std::uint8_t currentNote() const SYNTH_NONBLOCKING { return note; }
    std::uint64_t startSerial() const SYNTH_NONBLOCKING { return serial; }

    // Adds frames (at most maxFrames) of the note, with the given settings, to sum; a fade
    // that ends within them leaves the voice free. A free voice adds nothing and costs nothing.
    void addTo(const VoiceSettings& settings, float* sum, std::size_t frames) SYNTH_NONBLOCKING;

    // Frames the fade lasts for a release setting ("Env Time6 (R)"): the length the envelope
    // gives its release segment, at least one frame.
    static std::uint32_t releaseFrames(float releaseSetting, float rate) SYNTH_NONBLOCKING;

  private:
    void restartObjects(const VoiceSettings& settings) SYNTH_NONBLOCKING;

    float rate;
    // Voice oscillators 0 to 3, then the AM pair, then the FM pair.
    std::array<std::unique_ptr<SineOscillator>, 8> oscillators;
    Envelope envelope;
    VoiceObjects objects;

    Stage stage = Stage::free;
    bool startPending = false;
    std::uint8_t note = 0;
    float gain = 1.0f;
    float transposition = 1.0f;
    std::uint64_t serial = 0;
    // The fade: its length, once known, and the frames of it rendered.
    std::uint32_t fadeFrames = 0;
    std::uint32_t fadeDone = 0;
};
