/*
 * Makes a uniquely named folder under the system's temporary directory, lets a test write files
 * into it and read them back byte for byte, and deletes the tree on destruction.
 */
#include "SoundScratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

SoundScratch::SoundScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "synth-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root = pattern;
}

SoundScratch::~SoundScratch() {
    std::error_code error;
    // A test may have locked a folder.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(root, error);
}

std::filesystem::path SoundScratch::write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = root / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
