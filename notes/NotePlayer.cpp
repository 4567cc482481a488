#include "notes/NotePlayer.h"

#include "dsp/AudioFormat.h"
#include "engine/VoiceSettings.h"
#include "notes/MidiMessages.h"
#include "notes/NoteVoice.h"

#include <algorithm>
#include <cmath>

namespace {

// The pedal is down from this value on.
constexpr std::uint8_t pedalDownFrom = 64;

// The note that sounds the voice exactly as set.
constexpr int referenceNote = 69;
constexpr float bendRange = 2.0f;      // semitones either way
constexpr int bendCentre = 8192;       // of the 14-bit value
constexpr float velocityFull = 127.0f; // the velocity that plays the voice as set

struct InterleavedFrames {
    static constexpr auto channels = static_cast<std::size_t>(AudioFormat::channelCount);
    float* frames;
    void write(const float* mono, std::size_t count) const SYNTH_NONBLOCKING {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t channel = 0; channel < channels; ++channel)
                frames[channels * i + channel] = mono[i];
        }
    }
    void silence(std::size_t count) const SYNTH_NONBLOCKING {
        std::fill_n(frames, channels * count, 0.0f);
    }
    InterleavedFrames from(std::size_t frame) const SYNTH_NONBLOCKING {
        return {frames + channels * frame};
    }
};

struct PlanarFrames {
    float* left;
    float* right;
    void write(const float* mono, std::size_t count) const SYNTH_NONBLOCKING {
        std::copy_n(mono, count, left);
        std::copy_n(mono, count, right);
    }
    void silence(std::size_t count) const SYNTH_NONBLOCKING {
        std::fill_n(left, count, 0.0f);
        std::fill_n(right, count, 0.0f);
    }
    PlanarFrames from(std::size_t frame) const SYNTH_NONBLOCKING {
        return {left + frame, right + frame};
    }
};
} // namespace

NotePlayer::NotePlayer(float rate) {
    for (auto& voice : voices)
        voice = std::make_unique<NoteVoice>(rate);
}

NotePlayer::~NotePlayer() = default;

void NotePlayer::handle(const std::uint8_t* bytes, std::size_t size) SYNTH_NONBLOCKING {
    // Every message acted on is three bytes: a status, then two data bytes below 128.
    if (bytes == nullptr || size != 3) return;
    if (bytes[1] >= 0x80 || bytes[2] >= 0x80) return;
    switch (midiStatus::kindOf(bytes[0])) {
    case midiStatus::noteOn:
        if (bytes[2] == 0) {
            noteOff(bytes[1]);
        } else {
            noteOn(bytes[1], bytes[2]);
        }
        break;
    case midiStatus::noteOff:
        noteOff(bytes[1]);
        break;
    case midiStatus::control:
        controlChange(bytes[1], bytes[2]);
        break;
    case midiStatus::bend: {
        const int value = bytes[1] | (bytes[2] << 7);
        setBend(static_cast<float>(value - bendCentre) * (bendRange / bendCentre));
        break;
    }
    default:
        break;
    }
}

float NotePlayer::transpositionOf(std::uint8_t note) const SYNTH_NONBLOCKING {
    const double semitones = static_cast<double>(note - referenceNote) + bend;
    return static_cast<float>(std::exp2(semitones / 12.0));
}

void NotePlayer::noteOn(std::uint8_t note, std::uint8_t velocity) SYNTH_NONBLOCKING {
    // A key struck again while its note sounds starts a new note; the earlier one fades out as
    // at a note-off, so repeated notes neither cut off nor pile up under the pedal.
    for (auto& voice : voices) {
        const auto stage = voice->currentStage();
        if (voice->currentNote() == note &&
            (stage == NoteVoice::Stage::held || stage == NoteVoice::Stage::sustained)) {
            voice->release();
        }
    }
    NoteVoice* chosen = nullptr;
    for (auto& voice : voices) {
        if (voice->currentStage() == NoteVoice::Stage::free) {
            chosen = voice.get();
            break;
        }
    }
    if (chosen == nullptr) {
        // All voices sound: the note started longest ago gives up its voice.
        chosen = voices.front().get();
        for (auto& voice : voices) {
            if (voice->startSerial() < chosen->startSerial()) chosen = voice.get();
        }
    }
    chosen->start(note, static_cast<float>(velocity) / velocityFull, transpositionOf(note),
                  ++startCount);
}

void NotePlayer::noteOff(std::uint8_t note) SYNTH_NONBLOCKING {
    for (auto& voice : voices) {
        if (voice->currentNote() != note || voice->currentStage() != NoteVoice::Stage::held)
            continue;
        if (pedalDown) {
            voice->sustain();
        } else {
            voice->release();
        }
    }
}

void NotePlayer::controlChange(std::uint8_t control, std::uint8_t value) SYNTH_NONBLOCKING {
    switch (control) {
    case noteControl::sustain:
        setPedal(value >= pedalDownFrom);
        break;
    case noteControl::allSoundOff:
        for (auto& voice : voices)
            voice->silence();
        break;
    case noteControl::resetControllers:
        setPedal(false);
        setBend(0.0f);
        break;
    case noteControl::allNotesOff:
        // As a note-off for every key: the pedal still holds what it holds.
        for (auto& voice : voices) {
            if (voice->currentStage() == NoteVoice::Stage::held) noteOff(voice->currentNote());
        }
        break;
    default:
        break;
    }
}

void NotePlayer::setPedal(bool down) SYNTH_NONBLOCKING {
    pedalDown = down;
    if (down) return;
    for (auto& voice : voices) {
        if (voice->currentStage() == NoteVoice::Stage::sustained) voice->release();
    }
}

void NotePlayer::setBend(float semitones) SYNTH_NONBLOCKING {
    bend = semitones;
    for (auto& voice : voices)
        voice->setTransposition(transpositionOf(voice->currentNote()));
}

bool NotePlayer::sounding() const SYNTH_NONBLOCKING {
    return std::any_of(voices.begin(), voices.end(), [](const auto& voice) SYNTH_NONBLOCKING {
        return voice->currentStage() != NoteVoice::Stage::free;
    });
}

void NotePlayer::reset() SYNTH_NONBLOCKING {
    for (auto& voice : voices)
        voice->silence();
    pedalDown = false;
    setBend(0.0f);
}

template <class Output>
void NotePlayer::renderSpan(const SynthParams& params, Output output,
                            unsigned long frameCount) SYNTH_NONBLOCKING {
    if (frameCount == 0) return;
    if (!sounding()) {
        // No note: silence, and no voice costs anything.
        output.silence(frameCount);
        return;
    }
    // The settings are read once a span, as the drone reads them once a call.
    const VoiceSettings settings(params);
    for (unsigned long done = 0; done < frameCount;) {
        const auto frames = static_cast<std::size_t>(
            std::min<unsigned long>(NoteVoice::maxFrames, frameCount - done));
        float sum[NoteVoice::maxFrames];
        std::fill_n(sum, frames, 0.0f);
        for (auto& voice : voices)
            voice->addTo(settings, sum, frames);
        output.from(done).write(sum, frames);
        done += frames;
    }
}

template <class Output>
void NotePlayer::renderInto(const SynthParams& params, Output output, unsigned long frameCount,
                            const TimedMidiMessage* messages,
                            std::size_t messageCount) SYNTH_NONBLOCKING {
    if (messages == nullptr) messageCount = 0;
    std::size_t next = 0;
    unsigned long done = 0;
    while (done < frameCount) {
        // Every message due by this frame (one out of order counts as due), then the frames up
        // to the next one.
        while (next < messageCount && messages[next].frame <= done) {
            handle(messages[next].bytes, messages[next].size);
            ++next;
        }
        const unsigned long until =
            next < messageCount ? std::min<unsigned long>(messages[next].frame, frameCount)
                                : frameCount;
        renderSpan(params, output.from(done), until - done);
        done = until;
    }
    // Messages at or past the call's end take effect at its end.
    for (; next < messageCount; ++next)
        handle(messages[next].bytes, messages[next].size);
}

void NotePlayer::render(const SynthParams& params, float* output, unsigned long frameCount,
                        const TimedMidiMessage* messages,
                        std::size_t messageCount) SYNTH_NONBLOCKING {
    renderInto(params, InterleavedFrames{output}, frameCount, messages, messageCount);
}

void NotePlayer::renderPlanar(const SynthParams& params, float* left, float* right,
                              unsigned long frameCount, const TimedMidiMessage* messages,
                              std::size_t messageCount) SYNTH_NONBLOCKING {
    renderInto(params, PlanarFrames{left, right}, frameCount, messages, messageCount);
}
