/*
 * Writes fixture files to disk and drives the git program to turn them into a repository. Each git
 * command goes through run_fixture_git, which supplies the controlled environment and throws on
 * failure. A FixtureRepo whose constructor returns therefore has its files in place and, with
 * Git::Commit, a first commit that later commit calls build on.
 */
#include "tests/support/fixture_repo.h"

#include <cstdio>
#include <stdexcept>

namespace corv::testing {

namespace {

constexpr const char* fixture_identity_name = "Corv Fixture";
constexpr const char* fixture_identity_email = "fixture@example.invalid";
constexpr const char* fixture_date = "2024-01-01T00:00:00Z";

}  // namespace

void write_fixture_files(const std::filesystem::path& root, const std::vector<FixtureFile>& files) {
    for (const FixtureFile& file : files) {
        std::filesystem::path target = root / file.path;
        // fopen does not create folders: "a/b/c.txt" needs a/b first. Folders that already exist
        // are no error.
        std::filesystem::create_directories(target.parent_path());
        FILE* out = std::fopen(target.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write " + target.string());
        bool ok = std::fwrite(file.text.data(), 1, file.text.size(), out) == file.text.size();
        // fclose stands before `&& ok` so the file is closed even after a short write. It also
        // flushes buffered bytes, so a full disk may show up only here.
        ok = std::fclose(out) == 0 && ok;
        if (!ok) throw std::runtime_error("cannot write " + target.string());
    }
}

std::vector<std::pair<std::string, std::string>> fixture_git_environment(const std::filesystem::path& root) {
    // The ceiling keeps git from searching above the root's parent for a repository. With prompts
    // off, git fails instead of waiting for input.
    return {
        {"GIT_CEILING_DIRECTORIES", root.parent_path().string()},
        {"GIT_CONFIG_GLOBAL", "/dev/null"},
        {"GIT_CONFIG_NOSYSTEM", "1"},
        {"GIT_AUTHOR_NAME", fixture_identity_name},
        {"GIT_AUTHOR_EMAIL", fixture_identity_email},
        {"GIT_AUTHOR_DATE", fixture_date},
        {"GIT_COMMITTER_NAME", fixture_identity_name},
        {"GIT_COMMITTER_EMAIL", fixture_identity_email},
        {"GIT_COMMITTER_DATE", fixture_date},
        {"GIT_TERMINAL_PROMPT", "0"},
    };
}

platform::ProcessResult run_fixture_git(const std::filesystem::path& root, const std::vector<std::string>& args) {
    platform::ProcessSpec spec;
    // Options given with -c must precede the subcommand, so the caller's arguments are appended
    // after them. Turning signing off means that no key is needed.
    spec.argv = {"git", "-c", "core.fsmonitor=false", "-c", "commit.gpgsign=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = root.string();
    spec.env_set = fixture_git_environment(root);
    // Inherited values, such as those git sets when a hook starts the tests, would point the
    // commands at another repository.
    spec.env_remove = {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"};
    spec.timeout = std::chrono::seconds(60);
    auto result = platform::run_process(spec);
    if (!result) throw std::runtime_error("cannot run git: " + render_display(result.error()));
    if (!result->success()) {
        throw std::runtime_error("git " + (args.empty() ? std::string() : args.front()) + " failed: " +
                                 result->stderr_text);
    }
    return std::move(result).value();
}

void git_init_and_commit(const std::filesystem::path& root, const std::string& message) {
    run_fixture_git(root, {"init", "--quiet", "--initial-branch=main"});
    run_fixture_git(root, {"add", "--all"});
    // Without --allow-empty, a fixture with no files would make git commit fail and this call
    // throw.
    run_fixture_git(root, {"commit", "--quiet", "--allow-empty", "-m", message});
}

FixtureRepo::FixtureRepo(const std::vector<FixtureFile>& files, Git git) {
    write_fixture_files(dir_.path(), files);
    if (git == Git::Commit) git_init_and_commit(dir_.path());
}

void FixtureRepo::commit(const std::string& message) const {
    run_fixture_git(path(), {"add", "--all"});
    run_fixture_git(path(), {"commit", "--quiet", "--allow-empty", "-m", message});
}

}  // namespace corv::testing
