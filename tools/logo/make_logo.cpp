#include "tools/logo/BmpFile.h"
#include "tools/logo/IconPainter.h"
#include "tools/logo/LogoPainter.h"
#include "tools/logo/PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Draws the logo for the build to place beside the program, or the application's icon at one
// of the sizes the desktop's icon theme holds.
int main(int argc, char** argv) {
    if (argc == 2) {
        if (!BmpFile::write(argv[1], LogoPainter::paint())) {
            std::fprintf(stderr, "synth-logo: cannot write %s\n", argv[1]);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--icon") {
        char* end = nullptr;
        const long size = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || size < 1 || size > IconPainter::largest) {
            std::fprintf(stderr, "synth-logo: the icon size must be a whole number from 1 to %d\n",
                         IconPainter::largest);
            return 2;
        }
        if (!PngFile::write(argv[3], IconPainter::paint(static_cast<int>(size)))) {
            std::fprintf(stderr, "synth-logo: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: synth-logo OUTPUT.bmp\n"
                         "       synth-logo --icon SIZE OUTPUT.png\n");
    return 2;
}
