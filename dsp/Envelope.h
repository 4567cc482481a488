#pragma once

#include "dsp/Nonblocking.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Six-segment envelope: attack 0 -> 1, hold, decay 1 -> mid level, climb back mid -> 1, hold,
// release 1 -> 0, then over again. Segment lengths and the mid level arrive with every sample,
// so a slider change takes effect at once. A derived class that replaces computeStep changes the
// ramps of nextLevel. The voice's per-sample path calls nextLevel or nextLevelBound (and through
// them computeStep); the accessors serve the tests.
class Envelope {
  public:
    // Segments of one cycle.
    static constexpr int segmentCount = 6;
    // Added to every time value (seconds) so that no segment has zero length.
    static constexpr float minimumTime = 0.0001f;
    // The attack, the holds and the release last this many times (time value + minimumTime)
    // seconds; the decay and the climb back last (time value + minimumTime) seconds.
    static constexpr float longSegmentFactor = 2.0f;

    // An envelope at the start of its attack, level 0.
    explicit Envelope(float sampleRate);
    virtual ~Envelope() = default;

    // Back to the state of a new envelope at the same rate: a note's voice starts afresh in
    // place, without making an object on the audio thread.
    void restart() SYNTH_NONBLOCKING;

    // Advances one sample and returns the new level, 0 to 1. The time values are those of the
    // segments in their order; decayTime serves both the decay and the climb back. running
    // false freezes the envelope and returns 0; with loop false the envelope stops at 0 after
    // its release.
    virtual float nextLevel(float attackTime, float firstHoldTime, float decayTime,
                            float secondHoldTime, float releaseTime, float midLevel, bool running,
                            bool loop) SYNTH_NONBLOCKING;
    // Non-negative per-sample change that takes a level from `from` to `to` in `time` seconds.
    virtual float computeStep(float time, float from, float to) SYNTH_NONBLOCKING;

    // nextLevel with computeStep bound at compile time to this class's own: the same levels
    // without a dispatch, for a per-sample loop that has made sure the object is an Envelope
    // itself. On an object of a derived class it would bypass the replaced computeStep.
    float nextLevelBound(float attackTime, float firstHoldTime, float decayTime,
                         float secondHoldTime, float releaseTime, float midLevel, bool running,
                         bool loop) SYNTH_NONBLOCKING;
    // The levels of count calls of nextLevelBound with the same time values and mid level,
    // running and looping, into out, with the envelope left where those calls leave it. Same
    // restriction as nextLevelBound.
    void nextLevelsBound(float attackTime, float firstHoldTime, float decayTime,
                         float secondHoldTime, float releaseTime, float midLevel, float* out,
                         std::size_t count) SYNTH_NONBLOCKING;

    // Current segment, 0 to 5.
    std::int32_t currentSegment() const { return segment; }
    // Level returned by the last step.
    float currentLevel() const { return level; }
    // Length in seconds of segment i as last computed.
    float segmentLength(int i) const { return segmentTime[static_cast<std::size_t>(i)]; }
    // Per-sample step of moving segment i (attack, decay, climb back, release).
    float rampStep(int i) const { return segmentStep[static_cast<std::size_t>(i)]; }
    // Mid level as last given.
    float lastMidLevel() const { return midLevel; }
    // Seconds spent in the current segment.
    float elapsedTime() const { return elapsed; }
    // True once a non-looping envelope has finished its release.
    bool hasFinished() const { return finished; }

  private:
    // Length in seconds of a segment from its time value: factor × (time + minimumTime).
    static float lengthOf(float time, double factor) SYNTH_NONBLOCKING {
        return static_cast<float>(factor * (static_cast<double>(time) + minimumTime));
    }
    // How nextLevel reaches computeStep: through its slot, or bound to this class's own.
    enum class StepCall { throughSlot, bound };
    template <StepCall call>
    float advance(float attackTime, float firstHoldTime, float decayTime, float secondHoldTime,
                  float releaseTime, float mid, bool running, bool loop) SYNTH_NONBLOCKING;
    template <StepCall call> float step(float time, float from, float to) SYNTH_NONBLOCKING {
        if constexpr (call == StepCall::bound) {
            return Envelope::computeStep(time, from, to);
        } else {
            return computeStep(time, from, to);
        }
    }

    float sampleRate;
    std::int32_t segment = 0;
    float level = 0.0f;
    std::array<float, segmentCount> segmentTime{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::array<float, 4> segmentStep{};
    float midLevel = 0.5f;
    float elapsed = 0.0f;
    float samplePeriod;
    // Set when a release ends with loop false; the envelope then rests at 0 in segment 5.
    bool finished = false;
};

inline float Envelope::computeStep(float time, float from, float to) SYNTH_NONBLOCKING {
    const double distance =
        from > to ? static_cast<double>(from) - to : static_cast<double>(to) - from;
    return static_cast<float>(distance / (static_cast<double>(sampleRate) * time));
}

inline float Envelope::nextLevel(float attackTime, float firstHoldTime, float decayTime,
                                 float secondHoldTime, float releaseTime, float mid, bool running,
                                 bool loop) SYNTH_NONBLOCKING {
    return advance<StepCall::throughSlot>(attackTime, firstHoldTime, decayTime, secondHoldTime,
                                          releaseTime, mid, running, loop);
}

inline float Envelope::nextLevelBound(float attackTime, float firstHoldTime, float decayTime,
                                      float secondHoldTime, float releaseTime, float mid,
                                      bool running, bool loop) SYNTH_NONBLOCKING {
    return advance<StepCall::bound>(attackTime, firstHoldTime, decayTime, secondHoldTime,
                                    releaseTime, mid, running, loop);
}

template <Envelope::StepCall call>
inline float Envelope::advance(float attackTime, float firstHoldTime, float decayTime,
                               float secondHoldTime, float releaseTime, float mid, bool running,
                               bool loop) SYNTH_NONBLOCKING {
    if (!running) return 0.0f;
    bool segmentEnded = false;
    if (finished) {
        // A finished one-shot envelope rests at 0; used as a loop again, it starts a new cycle.
        if (!loop) return 0.0f;
        finished = false;
        segment = segmentCount - 1;
        segmentEnded = true;
    }
    const float t = elapsed + samplePeriod;
    elapsed = t;
    midLevel = mid;
    if (segmentEnded || t > segmentTime[static_cast<std::size_t>(segment)]) {
        ++segment;
        elapsed = 0.0f;
        if (segment >= segmentCount) {
            if (!loop) {
                segment = segmentCount - 1;
                finished = true;
                level = 0.0f;
                return level;
            }
            segment = 0;
        }
        if (segment == 0) level = 0.0f;
    }
    switch (segment) {
    case 0:
        segmentTime[0] = lengthOf(attackTime, longSegmentFactor);
        segmentStep[0] = step<call>(segmentTime[0], 0.0f, 1.0f);
        level = level + segmentStep[0];
        break;
    case 1:
        level = 1.0f;
        segmentTime[1] = lengthOf(firstHoldTime, longSegmentFactor);
        break;
    case 2:
        segmentTime[2] = lengthOf(decayTime, 1.0);
        segmentStep[1] = step<call>(segmentTime[2], 1.0f, mid);
        level = level - segmentStep[1];
        break;
    case 3:
        segmentTime[3] = lengthOf(decayTime, 1.0);
        segmentStep[2] = step<call>(segmentTime[3], mid, 1.0f);
        level = level + segmentStep[2];
        break;
    case 4:
        level = 1.0f;
        segmentTime[4] = lengthOf(secondHoldTime, longSegmentFactor);
        break;
    default:
        segmentTime[5] = lengthOf(releaseTime, longSegmentFactor);
        segmentStep[3] = step<call>(segmentTime[5], 1.0f, 0.0f);
        level = level - segmentStep[3];
        break;
    }
    if (level > 1.0f) {
        level = 1.0f;
    } else if (!(level >= 0.0f)) {
        level = 0.0f; // below 0, or not a number
    }
    return level;
}
