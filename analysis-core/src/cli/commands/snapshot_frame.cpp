/*
 * Gives the query commands their snapshot and their progress display. The loading functions differ
 * in the policy and reporting they set up, and all end in `load_with`, which hands the session
 * layer the roots, the policy and a way to rescan. The progress functions share a HandlerProgress:
 * whichever one closes it clears the spinner, empties the optional and writes a single status
 * line. A handler therefore starts progress, loads, and then calls either the failure report or
 * one of the finish functions.
 */
#include "cli/commands/snapshot_frame.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/scan_config_from_options.h"
#include "output/status_line.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "scan/root_scan_settings.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

session::SessionPolicy session_policy(const GlobalFlags& flags) {
    return {
        .fresh = flags.fresh,
        .no_scan = flags.no_scan,
        .fail_stale = flags.fail_stale,
        .quiet = flags.quiet,
        .verbose = flags.verbose,
    };
}

Result<snapshot::Snapshot> load_with(const std::vector<fs::path>& roots, const session::SessionPolicy& policy,
                                     const GlobalFlags& flags, const analyzer::ScanReporting& reporting) {
    // `flags` is captured by reference, so this callback must not be kept beyond the call to
    // `load_with`.
    const auto config_for_root = [&flags](const std::string& root) {
        return analyzer::plain_scan_config(root, flags.verbose, stderr_notices());
    };
    const session::Rescan rescan{config_for_root, reporting};
    return session::load_or_refresh_snapshot(roots, policy, rescan,
                                             [](const std::string& line) { platform::write_stderr(line); });
}

}  // namespace

Result<snapshot::Snapshot> load_snapshot_for_roots(const std::vector<fs::path>& roots, const GlobalFlags& flags,
                                                   bool allow_fence) {
    session::SessionPolicy policy = session_policy(flags);
    // The fence is not one of the global flags, so `session_policy` leaves it alone and each
    // caller decides.
    policy.allow_fence = allow_fence;
    // Quiet here concerns the scan's own reporting. --json switches that off too, though
    // `policy.quiet` still follows --quiet alone.
    return load_with(roots, policy, flags, {.quiet = flags.json || flags.quiet});
}

Result<snapshot::Snapshot> load_snapshot_of_exact_root(const fs::path& root, const GlobalFlags& flags) {
    session::SessionPolicy policy = session_policy(flags);
    policy.exact_root = true;
    return load_with({root}, policy, flags, {.quiet = true, .first_root_only = true});
}

Result<snapshot::Snapshot> resolve_snapshot_for_root(std::string_view root, const GlobalFlags& flags) {
    const fs::path given{std::string(root)};
    std::error_code error;
    // With the error_code form, a root that does not exist sets `error` and does not throw.
    fs::path canonical = fs::canonical(given, error);
    return load_snapshot_for_roots({error ? given : canonical}, flags, false);
}

std::optional<snapshot::Snapshot> load_lookup_snapshot(const GlobalFlags& flags, const std::vector<fs::path>& roots) {
    GlobalFlags quiet_flags = flags;
    // This replaces the user's --quiet: with --verbose and --quiet both given, the result is false
    // and the lookup is not silent.
    quiet_flags.quiet = !flags.verbose;
    Result<snapshot::Snapshot> snapshot = load_snapshot_for_roots(roots, quiet_flags, true);
    if (!snapshot) {
        platform::write_stderr("[corv][error] " + output::visible_lines(render_display(snapshot.error())) + "\n");
        return std::nullopt;
    }
    return std::move(*snapshot);
}

HandlerProgress start_handler_progress(const GlobalFlags& flags, std::string_view message) {
    HandlerProgress progress;
    progress.colored_marks = platform::use_color(flags.color, platform::Stream::Stdout);
    // An empty `spinner` is how the functions below know that progress is not shown, so they need
    // no access to the flags.
    if (!flags.quiet && !flags.json) progress.spinner.emplace(progress::start_spinner(message));
    return progress;
}

// Unlike the finish functions this writes something even without a spinner, so a failure is still
// explained under --json and --quiet. It also works with a default-constructed HandlerProgress.
void report_snapshot_failure(HandlerProgress& progress, const Error& error) {
    if (!progress.spinner) {
        platform::write_stderr("[corv][error] " + output::visible_lines(render_display(error)) + "\n");
        return;
    }
    progress.spinner->finish_and_clear();
    progress.spinner.reset();
    platform::write_stderr(output::render_status_line(output::StatusMark::Error, "Failed to load snapshot: " + output::visible_lines(render_display(error)),
                                              progress.colored_marks));
}

namespace {

void finish_with(HandlerProgress& progress, output::StatusMark mark, std::string_view message) {
    // Handlers can call the finish functions unconditionally: without a spinner, or after an
    // earlier finish, nothing is written.
    if (!progress.spinner) return;
    // The spinner has to be gone before the status line is written, as both would otherwise share
    // the terminal.
    progress.spinner->finish_and_clear();
    progress.spinner.reset();
    platform::write_stderr(output::render_status_line(mark, message, progress.colored_marks));
}

}  // namespace

void finish_handler_progress(HandlerProgress& progress, std::string_view summary) {
    finish_with(progress, output::StatusMark::Ok, summary);
}

void finish_handler_progress_with_warning(HandlerProgress& progress, std::string_view message) {
    finish_with(progress, output::StatusMark::Warning, message);
}

void finish_handler_progress_with_error(HandlerProgress& progress, std::string_view message) {
    finish_with(progress, output::StatusMark::Error, message);
}

}  // namespace corv::cli
