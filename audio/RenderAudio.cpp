/*
 * Fits renderVoice to PortAudio's callback signature by casting userData to the parameters and
 * output to floats, and asks to be called again.
 */
#include "audio/RenderAudio.h"

#include "engine/RenderVoice.h"

int renderAudio(const void* /*input*/, void* output, unsigned long frameCount,
                const PaStreamCallbackTimeInfo* /*timeInfo*/, PaStreamCallbackFlags /*statusFlags*/,
                void* userData) SYNTH_NONBLOCKING {
    if (frameCount == 0) return paContinue;
    renderVoice(*static_cast<const SynthParams*>(userData), static_cast<float*>(output),
                frameCount);
    return paContinue;
}
