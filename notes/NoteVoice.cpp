/*
 * Plays one note through nine signal objects that are made once and reused for later notes.
 * start() and release() only record what is to happen, since the settings they depend on arrive
 * with addTo(). The next addTo() then restarts the objects or measures the fade, and adds the note
 * to the caller's sum. When the fade has run its length, addTo() itself marks the voice free.
 */
#include "notes/NoteVoice.h"

#include "engine/RenderVoice.h"
#include "engine/SynthParams.h"

#include <algorithm>
#include <cmath>

NoteVoice::NoteVoice(float sampleRate) : rate(sampleRate), envelope(sampleRate) {
    // The 440 Hz is never heard: restartObjects() sets each frequency before a note's first frame.
    for (auto& oscillator : oscillators)
        oscillator = std::make_unique<SineOscillator>(rate, 440.0f);
    for (std::size_t i = 0; i < objects.osc.size(); ++i)
        objects.osc[i] = oscillators[i].get();
    for (std::size_t i = 0; i < objects.amOsc.size(); ++i)
        objects.amOsc[i] = oscillators[4 + i].get();
    for (std::size_t i = 0; i < objects.fmOsc.size(); ++i)
        objects.fmOsc[i] = oscillators[6 + i].get();
    objects.envelope = &envelope;
}

void NoteVoice::start(std::uint8_t newNote, float newGain, float factor,
                      std::uint64_t newSerial) SYNTH_NONBLOCKING {
    stage = Stage::held;
    startPending = true;
    note = newNote;
    gain = newGain;
    transposition = factor;
    serial = newSerial;
    fadeFrames = 0;
    fadeDone = 0;
}

void NoteVoice::release() SYNTH_NONBLOCKING {
    // A note already fading keeps its fade; beginning another would jump it back to full gain.
    if (stage == Stage::free || stage == Stage::releasing) return;
    stage = Stage::releasing;
    fadeFrames = 0; // measured at the next frame, from the settings then
    fadeDone = 0;
}

std::uint32_t NoteVoice::releaseFrames(float releaseSetting, float sampleRate) SYNTH_NONBLOCKING {
    const double seconds = Envelope::longSegmentFactor *
                           (static_cast<double>(releaseSetting) + Envelope::minimumTime);
    const double frames = std::round(seconds * static_cast<double>(sampleRate));
    // A setting that is not a number, or absurdly long, still ends the note.
    constexpr double longest = 1u << 30;
    if (!(frames >= 1.0)) return 1;
    return static_cast<std::uint32_t>(std::min(frames, longest));
}

void NoteVoice::restartObjects(const VoiceSettings& s) SYNTH_NONBLOCKING {
    // Each oscillator starts at the frequency it is about to sound at, as a new one would.
    for (std::size_t i = 0; i < objects.osc.size(); ++i)
        objects.osc[i]->restart(s.base[i] * transposition);
    objects.amOsc[0]->restart(s.amFrequency);
    objects.amOsc[1]->restart(s.amShapeFrequency);
    objects.fmOsc[0]->restart(s.fmCarrierSetting);
    objects.fmOsc[1]->restart(s.fmModulatorFrequency);
    envelope.restart();
}

void NoteVoice::addTo(const VoiceSettings& settings, float* sum,
                      std::size_t frames) SYNTH_NONBLOCKING {
    if (stage == Stage::free || frames == 0) return;
    frames = std::min(frames, maxFrames);
    // The factor is applied to a fresh copy at each call, so a changed transposition is heard from
    // the next call and factors never pile up.
    VoiceSettings transposed = settings;
    for (float& base : transposed.base)
        base *= transposition;
    // This comes before the look at the stage, so a note released before its first frame still
    // starts afresh and then fades.
    if (startPending) {
        restartObjects(transposed);
        startPending = false;
    }
    float frameGain[maxFrames];
    if (stage != Stage::releasing) {
        std::fill_n(frameGain, frames, gain);
        addVoice(objects, transposed, frameGain, sum, frames);
        return;
    }
    // Zero means not yet measured. releaseFrames() gives at least 1, so this happens once a fade,
    // and later changes of the release setting leave its length alone.
    if (fadeFrames == 0) {
        fadeFrames =
            releaseFrames(settings.envTime[EnvTimeSlot::release], rate);
    }
    // From the level the note had, linearly down: the first faded frame at full gain, the last
    // one step above silence.
    const std::size_t count = std::min<std::size_t>(frames, fadeFrames - fadeDone);
    const float length = static_cast<float>(fadeFrames);
    // With fadeFrames 4, the gains are 1, 3/4, 1/2 and 1/4 of the note's gain.
    for (std::size_t i = 0; i < count; ++i) {
        const auto left = static_cast<float>(fadeFrames - fadeDone - i);
        frameGain[i] = gain * (left / length);
    }
    addVoice(objects, transposed, frameGain, sum, count);
    fadeDone += static_cast<std::uint32_t>(count);
    if (fadeDone >= fadeFrames) stage = Stage::free;
}
