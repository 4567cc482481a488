/*
 * Loads and saves one name as a one-line file, with save() returning its refusals and caught
 * failures as text. load() decides whether the file may be replaced: it sets unreadable, and a
 * later save() then refuses, so load() has to run first for that protection. save() writes to a
 * ReplacementFile, and the old content stays until commit().
 */
#include "files/RememberedName.h"

#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "files/SmallFile.h"
#include "files/WriteEveryByte.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

std::optional<std::string> RememberedName::load() {
    // Each load decides afresh, so a file that has since become readable can be saved over again.
    unreadable = false;
    if (filePath.empty()) return std::nullopt;
    struct stat status {};
    // Only ENOENT means there is no file. A dangling link passes lstat() but fails in
    // readSmallFile(), so it counts as unreadable, not as missing.
    if (lstat(filePath.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;
    std::string text;
    try {
        // The extra byte is for the newline: a name of 4096 bytes makes a file of 4097.
        text = readSmallFile(filePath, {longestName + 1, true});
    } catch (const SmallFileRefused&) {
        unreadable = true;
        return std::nullopt;
    }
    // One line, ended by a newline, as save() writes it; anything else is not ours to replace.
    if (text.size() < 2 || text.back() != '\n' || text.find('\n') != text.size() - 1) {
        unreadable = true;
        return std::nullopt;
    }
    text.pop_back();
    return text;
}

std::optional<std::string> RememberedName::save(const std::string& name) {
    if (filePath.empty()) return "no folder for settings: neither XDG_CONFIG_HOME nor HOME is set";
    if (unreadable) return filePath + ": could not be read; left as it is";
    if (name.empty() || name.size() > longestName || name.find('\n') != std::string::npos) {
        return "not a name that fits one line";
    }
    const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return folder.string() + ": " + error.message();
    try {
        // Streams are let through here only to be told apart and left alone below.
        const OutputTarget target =
            OutputTarget::find(filePath, OutputRules{"", true, "a regular file"});
        if (target.kind() != OutputTarget::Kind::File) {
            return filePath + ": not a regular file; left as it is";
        }
        ReplacementFile replacement(target);
        const std::string line = name + "\n";
        // On a failed write the destructor of replacement discards the partial file.
        if (const int failed = writeEveryByte(replacement.descriptor(), line.data(), line.size())) {
            return filePath + ": " + std::strerror(failed);
        }
        replacement.commit();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::nullopt;
}
