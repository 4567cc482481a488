#pragma once

#include <filesystem>
#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class SoundScratch {
  public:
    SoundScratch();
    ~SoundScratch();
    SoundScratch(const SoundScratch&) = delete;
    SoundScratch& operator=(const SoundScratch&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes bytes to a file of that name in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path root;
};

// The whole content of a file.
std::string contentOf(const std::filesystem::path& path);
