/*
 * Prints what depends on one file. The root is chosen first, since it decides which snapshot is
 * read and how the target is spelled for the lookup; the file found there is then analysed and
 * rendered. A failed load or an unknown file ends with status 1 before anything reaches stdout.
 */
#include "cli/commands/impact.h"

#include <filesystem>
#include <system_error>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "findings/dependents/direct_importers.h"
#include "findings/impact/impact.h"
#include "findings/impact/impact_render.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// An absolute target outside the current directory belongs to the nearest
// enclosing repository; anything else to --root, else the current directory.
std::string choose_root(const ImpactCommand& command, const std::string& current_dir) {
    const std::string fallback = command.root.value_or(current_dir);
    const std::string& target = command.target;
    if (target.empty() || !paths::is_absolute(target) || paths::starts_with(target, current_dir)) return fallback;
    // With target /work/lib/src/a.ts and current directory /home/me, this tries /work/lib/src and
    // then /work/lib, and stops at the first that holds .git.
    for (std::optional<std::string_view> dir = paths::parent(target); dir && !dir->empty(); dir = paths::parent(*dir)) {
        // A link is not followed and the kind is not checked, so a .git file, as in a linked
        // worktree, counts like a directory.
        std::error_code error;
        (void)fs::symlink_status(fs::path(std::string(*dir)) / ".git", error);
        if (!error) return std::string(*dir);
        if (*dir == "/") break;
    }
    return fallback;
}

}  // namespace

Exit run_impact_command(const ImpactCommand& command, const GlobalFlags& flags) {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    const std::string current_dir = error ? std::string() : paths::from_native(cwd);
    const std::string root = choose_root(command, current_dir);
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        HandlerProgress no_spinner;
        report_snapshot_failure(no_spinner, snapshot.error());
        return Exit{1};
    }
    // A target that does not lie under the root is looked up as it was typed.
    const std::string target(paths::strip_prefix(command.target, root).value_or(command.target));
    namespace findings = analyzer::findings;
    const snapshot::FileAnalysis* file = findings::find_snapshot_file(*snapshot, target);
    if (file == nullptr) {
        platform::write_stderr("[corv][error] " + findings::file_not_found_message(output::visible(target)) + "\n");
        return Exit{1};
    }
    // Chains are built for JSON output alone.
    findings::ImpactResult result = findings::analyze_impact(
        *snapshot, file->path, command.max_depth, flags.json ? findings::ImpactChains::built : findings::ImpactChains::left_out);
    platform::write_stdout(flags.json ? findings::render_impact_json(result) + "\n" : findings::format_impact_text(result));
    // The output is already written, and `file` points into the snapshot, so nothing may use
    // either after these moves.
    memory::leave_to_exit(std::move(result));
    memory::leave_to_exit(std::move(*snapshot));
    return Exit{0};
}

}  // namespace corv::cli
