// A temporary directory for one test, removed with everything in it when the
// test ends. It lives under the system temporary directory, outside any git
// work tree, so that fixture repositories never see this repository's git.
#pragma once

#include <filesystem>
#include <string>

namespace corv::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative` below the directory, creating parent folders.
    std::filesystem::path write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

}  // namespace corv::testing
