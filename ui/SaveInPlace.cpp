/*
 * Decides whether a save may overwrite the file a sound came from, testing its folder against the
 * example folders, then the folder's owner, then write access to the file itself. SoundFileActions
 * fills its list from exampleSoundFolders and passes it back in on each save.
 */
#include "ui/SaveInPlace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool savesInPlace(const std::string& path, const std::vector<std::string>& exampleFolders) {
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(path), error).parent_path();
    if (error) return false;
    for (const std::string& examples : exampleFolders) {
        // Compares the folders themselves, not their spelling, so a symbolic link to an example
        // folder still matches.
        if (fs::equivalent(folder, examples, error)) return false;
    }
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || folderStatus.st_uid != ::geteuid()) {
        return false;
    }
    // A file that went away since it was opened is written anew where it was.
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

std::vector<std::string> exampleSoundFolders() {
    std::vector<std::string> folders{SYNTH_SOURCE_EXAMPLES};
    std::error_code error;
    // The program is PREFIX/libexec/brenlow-synth/synth when installed.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For /usr/libexec/NAME/synth the two steps up lead to /usr/share.
        folders.push_back(
            (program.parent_path() / "../../share/doc/brenlow-synth/examples").lexically_normal());
    }
    return folders;
}
