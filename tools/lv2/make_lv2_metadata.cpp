// make-lv2-metadata: writes the plugin bundle's Turtle files at build time.
//   make-lv2-metadata BUNDLE_FOLDER SOUND_FILE...   manifest.ttl, the plugin's file, presets.ttl
//   make-lv2-metadata --ports-markdown              the README's port table, to standard output
#include "tools/lv2/PluginMetadata.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
void write(const std::filesystem::path& path, const std::string& text) {
    // Written beside and renamed, so that a failed build leaves no half file for make to trust.
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, path);
}
} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string(argv[1]) == "--ports-markdown") {
            std::fputs(portTableMarkdown().c_str(), stdout);
            return 0;
        }
        if (argc < 2) {
            std::fputs("usage: make-lv2-metadata BUNDLE_FOLDER SOUND_FILE...\n"
                       "       make-lv2-metadata --ports-markdown\n",
                       stderr);
            return 2;
        }
        const std::filesystem::path bundle = argv[1];
        std::vector<PluginPreset> presets;
        for (int i = 2; i < argc; ++i)
            presets.push_back(presetFromSoundFile(argv[i]));
        std::filesystem::create_directories(bundle);
        write(bundle / "manifest.ttl", manifestTurtle(presets));
        write(bundle / pluginDataFile, pluginTurtle());
        write(bundle / presetsDataFile, presetsTurtle(presets));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-lv2-metadata: %s\n", error.what());
        return 1;
    }
}
