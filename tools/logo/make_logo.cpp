#include "BmpFile.h"
#include "LogoPainter.h"

#include <cstdio>

// Draws the logo and writes it to the path given, for the build to place beside the program.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth-logo OUTPUT.bmp\n");
        return 2;
    }
    if (!BmpFile::write(argv[1], LogoPainter::paint())) {
        std::fprintf(stderr, "synth-logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
