#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// synth-render run as a user runs it, for the tests of its command line: a separate process
// with standard input from /dev/null, its exit status and what it printed.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built synth-render with args, capturing its output in files under captureDirectory.
ProcessResult runSynthRender(const std::vector<std::string>& args,
                             const std::filesystem::path& captureDirectory);

// The whole content of a file, as bytes.
std::string fileContent(const std::filesystem::path& path);

// The names of the entries of a directory.
std::set<std::string> directoryListing(const std::filesystem::path& directory);

// A fresh directory under the system's temporary directory, named after the running test and
// removed with everything in it at the end of the test.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return root; }

    // Writes text to a new file of that name in the directory and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path root;
};
