// pin-sound SYNTH-RENDER SOURCE-DIR: writes the sound pins of every case from the given
// synth-render, for scripts/pin-sound.

#include "tests/tools/render/pins/SoundPins.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pin-sound SYNTH-RENDER SOURCE-DIR\n";
        return 2;
    }
    const std::filesystem::path sourceDir = argv[2];
    try {
        for (const SoundCase& sound : soundCases(sourceDir)) {
            // The child process finishes before the pin file is opened, so a failing synth-render
            // leaves this case's old pins untouched, while the cases before it are already
            // rewritten.
            const std::string raw = renderRaw(argv[1], sourceDir, sound);
            const std::filesystem::path path =
                sourceDir / "tests/tools/render/pins" / (sound.name + ".pin");
            std::ofstream out(path);
            writePins(out, pinsOf(sound, raw));
            // Closing flushes the buffer, so the check below also catches a write that fails only
            // at the end, as on a full disk.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + path.string());
            std::cout << "pinned " << sound.name << ": " << raw.size() / 8 << " frames\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "pin-sound: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
