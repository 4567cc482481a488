#include "Envelope.h"

Envelope::Envelope(float rate) : sampleRate(rate), samplePeriod(1.0f / rate) {
    segmentStep[0] = computeStep(0.5f, 0.0f, 1.0f);
    segmentStep[1] = computeStep(segmentTime[2], 1.0f, midLevel);
    segmentStep[2] = computeStep(segmentTime[3], midLevel, 1.0f);
    segmentStep[3] = computeStep(segmentTime[5], 1.0f, 0.0f);
}
