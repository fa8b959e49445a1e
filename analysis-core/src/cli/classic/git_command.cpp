/*
 * Opens the repository around the current directory and runs one git subcommand in it. The
 * repository is opened before the kind of command is looked at, so even the commands that only
 * print a notice fail outside a repository. A comparison reads the commits, then the changed
 * files, then the snapshot, and prints one JSON document. The other commands print a JSON notice
 * and end in success.
 */
#include "cli/classic/git_command.h"

#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "common/text/utf8.h"
#include "findings/snapshot_diff/snapshot_comparison.h"
#include "platform/directories.h"
#include "platform/stdio.h"
#include "snapshot/git_repository.h"
#include "snapshot/new_snapshot.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace {

// An absent value becomes null, so the key stays in the document and readers find the same members
// each time.
nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Gives the git error kind NotFound whatever its own kind was; the details survive only in the
// rendered text.
Error not_found(const snapshot::GitError& error) {
    return Error::custom(ErrorKind::NotFound, snapshot::render_git_error(error));
}

// The repository of the current directory, or the run's error naming that
// directory (or the bare repository).
snapshot::GitResult<snapshot::GitRepository> open_current_repository(const std::string& current_dir) {
    auto repository = snapshot::open_git_repository(current_dir);
    if (!repository && repository.error().text != snapshot::bare_repository_text) {
        return snapshot::GitError{snapshot::GitErrorKind::NotARepository, current_dir};
    }
    return repository;
}

// The commits' changed files with the work tree's snapshot compared with
// itself (an empty one when there is none): the graph part stays empty.
CliEnd compare_commits(const snapshot::GitRepository& repository, const GitCompare& compare) {
    // The commits are read before the file list, so an unknown name ends as NotFound, while a
    // failure to list the changes ends as Other.
    auto from_commit = snapshot::read_commit_info(repository, compare.from);
    if (!from_commit) return Result<void>(not_found(from_commit.error()));
    // Stays empty when no second commit was given. The file list then runs up to HEAD, but the
    // comparison receives no second commit.
    std::optional<snapshot::CommitInfo> to_commit;
    if (compare.to) {
        auto read = snapshot::read_commit_info(repository, *compare.to);
        if (!read) return Result<void>(not_found(read.error()));
        to_commit = std::move(*read);
    }
    auto changes = snapshot::list_changed_files_between_commits(repository, compare.from,
                                                                compare.to ? *compare.to : std::string("HEAD"));
    if (!changes) return Result<void>(Error::custom(ErrorKind::Other, snapshot::render_git_error(changes.error())));

    // A path on disk need not be valid UTF-8, so it is converted before it is used as text.
    const std::string work_tree = text::from_utf8_lossy(repository.work_tree_dir());
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(work_tree);
    // A snapshot that cannot be loaded, for whatever reason, brings a warning and not an error,
    // since the file changes come from git alone.
    if (!loaded) {
        platform::write_stderr("Warning: No snapshot found. Run 'corv' first for full analysis.\n"
                               "Showing file-level changes only.\n");
    }
    const snapshot::Snapshot current = loaded ? std::move(*loaded) : snapshot::new_snapshot_metadata({work_tree});
    const analyzer::findings::SnapshotComparison comparison = analyzer::findings::compare_snapshots(
        current, current, std::move(*from_commit), std::move(to_commit), *changes);
    Result<std::string> document = analyzer::findings::snapshot_comparison_to_json(comparison);
    if (!document) return Result<void>(Error::custom(ErrorKind::Other, render_display(document.error())));
    platform::write_stdout(*document + "\n");
    return success();
}

// One overload for each announced command; the visit in run_git_command picks it by type. A new
// kind of subcommand needs its own overload or that visit does not compile.
nlohmann::json notice(const GitBlame& blame) {
    return {{"message", "git blame is planned for Phase 2"}, {"file", blame.file}};
}

nlohmann::json notice(const GitHistory& history) {
    return {{"message", "git history is planned for Phase 3"},
            {"symbol", optional_text(history.symbol)},
            {"file", optional_text(history.file)},
            {"limit", history.limit}};
}

nlohmann::json notice(const GitWhenIntroduced& introduced) {
    return {{"message", "git when-introduced is planned for Phase 3"},
            {"circular", optional_text(introduced.circular)},
            {"dead", optional_text(introduced.dead)},
            {"import", optional_text(introduced.import)}};
}

}  // namespace

CliEnd run_git_command(const GitSubcommand& sub) {
    auto current_dir = platform::current_dir();
    if (!current_dir) return Result<void>(current_dir.take_error());
    auto repository = open_current_repository(*current_dir);
    if (!repository) return Result<void>(not_found(repository.error()));
    if (const auto* compare = std::get_if<GitCompare>(&sub)) return compare_commits(*repository, *compare);
    nlohmann::json document = std::visit(
        [](const auto& command) -> nlohmann::json {
            // A comparison has already returned above, so this branch is not reached at run time.
            // It is there because the visitor must compile for each alternative and no notice
            // takes a GitCompare.
            if constexpr (std::is_same_v<std::decay_t<decltype(command)>, GitCompare>) {
                return {};
            } else {
                return notice(command);
            }
        },
        sub);
    // Added after the visit so that the notices share these two members. nlohmann::json sorts its
    // keys, so setting them last does not place them last.
    document["status"] = "not_implemented";
    document["hint"] = "Use 'corv git compare' for snapshot comparison";
    platform::write_stdout(json::value_to_text(document) + "\n");
    return success();
}

}  // namespace corv::cli
