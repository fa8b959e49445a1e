// Small repositories for tests: files written into a fresh temporary
// directory (outside any git work tree), optionally committed with git under
// a fixed identity and date and without the user's or the system's git
// configuration, so every run sees the same commit.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {

struct FixtureFile {
    std::string path{};  // relative, with '/'
    std::string text{};
};

// Writes the files below `root`, creating folders as needed.
void write_fixture_files(const std::filesystem::path& root, const std::vector<FixtureFile>& files);

// The environment under which fixture git commands run: no global or system
// configuration, a ceiling at the parent of `root`, fixed author and
// committer names and dates.
std::vector<std::pair<std::string, std::string>> fixture_git_environment(const std::filesystem::path& root);

// Runs `git -c core.fsmonitor=false <args...>` in `root` with the fixture
// environment; a failure to start or a non-zero status throws.
platform::ProcessResult run_fixture_git(const std::filesystem::path& root, const std::vector<std::string>& args);

// `git init` (branch "main") in `root`, then adds and commits everything.
void git_init_and_commit(const std::filesystem::path& root, const std::string& message = "fixture");

class FixtureRepo {
public:
    enum class Git { None, Commit };

    explicit FixtureRepo(const std::vector<FixtureFile>& files, Git git = Git::None);

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        return dir_.write(relative, text);
    }
    // Adds and commits everything now in the work tree.
    void commit(const std::string& message) const;

private:
    TempDir dir_;
};

}  // namespace corv::testing
