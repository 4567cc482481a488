// Asks PortAudio, in the caller's environment, what the synthesizer would see.
//
//   pa-probe rows            the device list's rows, one name per line, in the window's order
//   pa-probe latency NAME    opens and starts an output stream on device NAME as Start Audio
//                            does, and prints the output latency PortAudio reports for it
//
// The tests use "rows" to find which row of the window's list holds a device, and the
// measurements use "latency", since the window does not show the figure.
#include <portaudio.h>

#include <cstdio>
#include <cstring>

namespace {

// The window lists the devices that have output channels, in device order (as
// AudioStreamControl::outputDevices does).
bool listedByWindow(const PaDeviceInfo& info) {
    return info.maxOutputChannels > 0;
}

int fail(PaError code, const char* step) {
    std::fprintf(stderr, "pa-probe: %s: %s\n", step, Pa_GetErrorText(code));
    return 1;
}

int silentCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void*) {
    std::memset(output, 0, frames * 2 * sizeof(float));
    return paContinue;
}

int printRows() {
    for (PaDeviceIndex id = 0; id < Pa_GetDeviceCount(); ++id) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
        if (info != nullptr && listedByWindow(*info)) std::printf("%s\n", info->name);
    }
    return 0;
}

int printLatency(const char* name) {
    PaDeviceIndex device = paNoDevice;
    for (PaDeviceIndex id = 0; id < Pa_GetDeviceCount() && device == paNoDevice; ++id) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
        if (info != nullptr && listedByWindow(*info) && std::strcmp(info->name, name) == 0) {
            device = id;
        }
    }
    if (device == paNoDevice) {
        std::fprintf(stderr, "pa-probe: no listed device named \"%s\"\n", name);
        return 1;
    }
    // The stream Start Audio opens (AudioStreamControl::start): stereo float32 at 44100 Hz, 256
    // frames per callback, no flags, the device's default high output latency as the suggestion.
    PaStreamParameters output{};
    output.device = device;
    output.channelCount = 2;
    output.sampleFormat = paFloat32;
    output.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
    output.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    PaError code =
        Pa_OpenStream(&stream, nullptr, &output, 44100.0, 256, paNoFlag, silentCallback, nullptr);
    if (code != paNoError) return fail(code, "Pa_OpenStream");
    if ((code = Pa_StartStream(stream)) != paNoError) return fail(code, "Pa_StartStream");
    const PaStreamInfo* info = Pa_GetStreamInfo(stream);
    std::printf("%s: suggested %.1f ms, reported output latency %.1f ms\n", name,
                output.suggestedLatency * 1000.0, info->outputLatency * 1000.0);
    if ((code = Pa_StopStream(stream)) != paNoError) return fail(code, "Pa_StopStream");
    if ((code = Pa_CloseStream(stream)) != paNoError) return fail(code, "Pa_CloseStream");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool rows = argc == 2 && std::strcmp(argv[1], "rows") == 0;
    const bool latency = argc == 3 && std::strcmp(argv[1], "latency") == 0;
    if (!rows && !latency) {
        std::fprintf(stderr, "usage: pa-probe rows | pa-probe latency NAME\n");
        return 2;
    }
    const PaError code = Pa_Initialize();
    if (code != paNoError) return fail(code, "Pa_Initialize");
    const int result = rows ? printRows() : printLatency(argv[2]);
    Pa_Terminate();
    return result;
}
