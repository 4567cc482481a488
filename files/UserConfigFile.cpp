/*
 * Builds the path from the environment alone; nothing is looked up or created on disk.
 */
#include "files/UserConfigFile.h"

#include <cstdlib>
#include <filesystem>

std::string userConfigFile(const char* name) {
    namespace fs = std::filesystem;
    constexpr const char* folderName = "brenlow-synth";
    // By the XDG base directory rules a relative XDG_CONFIG_HOME is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && fs::path(config).is_absolute()) {
        return (fs::path(config) / folderName / name).string();
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset: joined as it is, it would give a path relative to the working
    // directory.
    if (home == nullptr || *home == '\0') return {};
    return (fs::path(home) / ".config" / folderName / name).string();
}
