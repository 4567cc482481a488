#pragma once

// The one audio format of the whole system: every oscillator and the envelope run at this rate,
// the output stream is opened with it, and synth-render writes it, unless a device plays only at
// a rate of its own or synth-render is asked for another. Everything else derives from these
// numbers.
struct AudioFormat {
    // Frames per second.
    static constexpr int sampleRate = 44100;
    // The range of rates the voice is also built for, in hertz, where a device plays only at a
    // rate of its own (a JACK server at 48000 Hz) or synth-render is asked for one: from
    // telephone quality to the highest rate sound hardware runs at.
    static constexpr int lowestSampleRate = 8000;
    static constexpr int highestSampleRate = 384000;
    // Interleaved channels per frame; the voice writes the same sample to each.
    static constexpr int channelCount = 2;
    // Bytes of one frame: a 32-bit float per channel.
    static constexpr int bytesPerFrame = channelCount * static_cast<int>(sizeof(float));
    // Frames the audio library asks the callback for at a time.
    static constexpr int framesPerCallback = 256;
    // The highest frequency the rate carries, in hertz.
    static constexpr float nyquistFrequency = sampleRate / 2.0f;
};
