/*
 * Gives a test its own folder and the helpers to fill and inspect it; root stays empty when
 * creation fails, and the destructor then removes nothing.
 */
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string name = "synth-test";
    if (const auto* info = testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    // Names of parameterised tests contain '/', which would make the path point into folders that
    // do not exist.
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so pattern holds the real path only after the call.
    if (mkdtemp(pattern.data()) != nullptr) root = pattern;
    EXPECT_FALSE(root.empty()) << "no scratch folder at " << pattern;
}

ScratchFolder::~ScratchFolder() {
    if (root.empty()) return;
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A folder a test made unwritable would keep its entries from a run that is not root's.
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
        // The iterator enters a folder only when it advances, so access is restored just in time.
        if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::all, ignored);
    }
    fs::remove_all(root, ignored);
}

fs::path ScratchFolder::write(const std::string& name, const std::string& bytes) const {
    const fs::path path = root / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> directoryListing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
