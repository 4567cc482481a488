/*
 * Chooses the output format from the path's text alone, without looking at the file system: a lone
 * dash is tested first, then the extension.
 */
#include "tools/render/OutputFormat.h"

#include "tools/render/RenderFailure.h"

#include <filesystem>

namespace {

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

OutputFormat outputFormatFor(const std::string& path) {
    if (path == "-") return OutputFormat::Raw;
    // extension() keeps its dot, so x.WAV gives .wav, while a bare name such as .flac counts as
    // having no extension and gives WAV.
    const std::string extension = lowercase(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".wav") return OutputFormat::Wav;
    if (extension == ".flac") return OutputFormat::Flac;
    throw UsageError("--output: '" + path + "': synth-render writes no " + extension.substr(1) +
                     " files; it writes .wav (32-bit float WAV), .flac (24-bit FLAC) or, with -, "
                     "raw float32 frames on standard output");
}
