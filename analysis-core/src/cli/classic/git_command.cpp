#include "cli/classic/git_command.h"

#include <git2.h>

#include <nlohmann/json.hpp>

#include "cli/commands/unavailable.h"
#include "platform/directories.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Whether the current directory lies in a git work tree; else the error the
// run ends with. Honours GIT_CEILING_DIRECTORIES and GIT_DIR as git does.
Result<void> check_work_tree(const std::string& current_dir) {
    git_libgit2_init();
    git_repository* repository = nullptr;
    int status = git_repository_open_ext(&repository, current_dir.c_str(), GIT_REPOSITORY_OPEN_FROM_ENV, nullptr);
    Result<void> result = success();
    if (status != 0) {
        result = Error::custom(ErrorKind::NotFound, "not a git repository: " + current_dir);
    } else if (git_repository_is_bare(repository)) {
        result = Error::custom(ErrorKind::NotFound, "not a git repository: bare repository");
    }
    git_repository_free(repository);
    git_libgit2_shutdown();
    return result;
}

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
    if (auto repository = check_work_tree(*current_dir); !repository) return repository;
    if (std::holds_alternative<GitCompare>(sub)) {
        // Comparing commits needs the history subsystem's git operations.
        return ExitWith{answer_not_available("git compare").code};
    }
    nlohmann::json document = std::visit(
        [](const auto& command) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(command)>, GitCompare>) {
                return {};
            } else {
                return notice(command);
            }
        },
        sub);
    document["status"] = "not_implemented";
    document["hint"] = "Use 'corv git compare' for snapshot comparison";
    platform::write_stdout(document.dump(2) + "\n");
    return success();
}

}  // namespace corv::cli
