/*
 * Makes relative paths absolute and picks the file choosers' first folder, using the launcher's
 * variable only when it holds an absolute path and the working directory otherwise.
 */
#include "ui/LaunchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <wx/utils.h>

std::string pathFromLaunchFolder(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || fs::path(path).is_absolute()) return path;
    const char* folder = std::getenv(launchFolderVariable);
    if (folder != nullptr && fs::path(folder).is_absolute())
        return (fs::path(folder) / path).string();
    std::error_code error;
    const fs::path here = fs::current_path(error);
    // Without a working directory the path stays relative, and the load reports what it finds.
    return error ? path : (here / path).string();
}

std::string chooserFolderAtStart() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path here = fs::current_path(error);
    const char* folder = std::getenv(launchFolderVariable);
    if (folder == nullptr || !fs::path(folder).is_absolute()) return error ? "" : here.string();
    // Given an error code, equivalent returns false instead of throwing when a folder cannot be
    // examined; the variable's folder is then returned as it stands.
    if (!error && fs::equivalent(folder, here, error)) return std::string(wxGetHomeDir().fn_str());
    return folder;
}
