#pragma once

#include <filesystem>
#include <set>
#include <string>

// A fresh folder under the system's temporary folder for one test, named after it, removed with
// everything in it afterwards, folders a test locked included.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes bytes to a file of that name in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path root;
};

// The whole content of a file.
std::string contentOf(const std::filesystem::path& path);

// The names of the entries of a folder.
std::set<std::string> directoryListing(const std::filesystem::path& folder);
