#include "dsp/Envelope.h"

Envelope::Envelope(float rate) : sampleRate(rate), samplePeriod(1.0f / rate) {
    restart();
}

void Envelope::restart() SYNTH_NONBLOCKING {
    segment = 0;
    level = 0.0f;
    segmentTime.fill(0.5f);
    midLevel = 0.5f;
    elapsed = 0.0f;
    finished = false;
    // In a constructor the slot is this class's own step; bound, the same here.
    segmentStep[0] = Envelope::computeStep(0.5f, 0.0f, 1.0f);
    segmentStep[1] = Envelope::computeStep(segmentTime[2], 1.0f, midLevel);
    segmentStep[2] = Envelope::computeStep(segmentTime[3], midLevel, 1.0f);
    segmentStep[3] = Envelope::computeStep(segmentTime[5], 1.0f, 0.0f);
}

void Envelope::nextLevelsBound(float attackTime, float firstHoldTime, float decayTime,
                               float secondHoldTime, float releaseTime, float mid, float* out,
                               std::size_t count) SYNTH_NONBLOCKING {
    if (count == 0) return;
    // The first call compares the elapsed time with a length stored under earlier arguments and
    // may end a one-shot rest; it takes the full step.
    out[0] = nextLevelBound(attackTime, firstHoldTime, decayTime, secondHoldTime, releaseTime, mid,
                            true, true);
    // From here on each segment's stored length and step are the ones the arguments give, as the
    // sample-by-sample step computes them.
    const std::array<float, segmentCount> length{lengthOf(attackTime, longSegmentFactor),
                                                 lengthOf(firstHoldTime, longSegmentFactor),
                                                 lengthOf(decayTime, 1.0),
                                                 lengthOf(decayTime, 1.0),
                                                 lengthOf(secondHoldTime, longSegmentFactor),
                                                 lengthOf(releaseTime, longSegmentFactor)};
    const std::array<float, 4> ramp{
        Envelope::computeStep(length[0], 0.0f, 1.0f), Envelope::computeStep(length[2], 1.0f, mid),
        Envelope::computeStep(length[3], mid, 1.0f), Envelope::computeStep(length[5], 1.0f, 0.0f)};
    // The change of level per sample in each segment (x - y is x + -y); the holds set 1 instead.
    const std::array<float, segmentCount> change{ramp[0], 0.0f, -ramp[1], ramp[2], 0.0f, -ramp[3]};
    // The ramp each segment stores its step in, or none for the holds.
    constexpr std::array<int, segmentCount> rampOf{0, -1, 1, 2, -1, 3};

    const auto clamped = [](float value) {
        if (value > 1.0f) return 1.0f;
        return value >= 0.0f ? value : 0.0f; // below 0, or not a number
    };
    std::int32_t current = segment;
    float value = level;
    float time = elapsed;
    std::size_t i = 1;
    while (i < count) {
        // A run of frames inside the current segment, with its length and change held.
        const auto s = static_cast<std::size_t>(current);
        const float end = length[s];
        if (rampOf[s] < 0) {
            for (; i < count; ++i) {
                time = time + samplePeriod;
                if (time > end) break;
                value = 1.0f;
                out[i] = value;
            }
        } else {
            const float delta = change[s];
            for (; i < count; ++i) {
                time = time + samplePeriod;
                if (time > end) break;
                value = clamped(value + delta);
                out[i] = value;
            }
        }
        if (i == count) break;
        // The segment ends at frame i, which already takes the next segment's first step.
        ++current;
        time = 0.0f;
        if (current >= segmentCount) {
            current = 0;
            value = 0.0f;
        }
        const auto entered = static_cast<std::size_t>(current);
        segmentTime[entered] = length[entered];
        if (rampOf[entered] >= 0) {
            const auto r = static_cast<std::size_t>(rampOf[entered]);
            segmentStep[r] = ramp[r];
        }
        value = rampOf[entered] < 0 ? 1.0f : clamped(value + change[entered]);
        out[i] = value;
        ++i;
    }
    segment = current;
    level = value;
    elapsed = time;
}
