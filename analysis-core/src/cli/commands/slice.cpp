/*
 * Prints the slice of one target file from a project's snapshot. The run first picks the project
 * root, then makes sure a snapshot is there (scanning, or asking first on a terminal), loads it
 * and builds the slice. A target that yields no slice leads to a report on stderr that tries to
 * name the exclusion rule responsible. The two path helpers at the end serve that report: the
 * target is sanitised before it is joined to the root and looked up on disk.
 */
#include "cli/commands/slice.h"

#include <system_error>
#include <utility>
#include <vector>

#include "cli/scan_config_from_options.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "discover/file_exclusion.h"
#include "findings/slices/slice_builder.h"
#include "findings/slices/slice_render.h"
#include "output/status_line.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "scan/scan_run.h"
#include "snapshot/cache_layout.h"
#include "snapshot/snapshot_store.h"
#include "support/path_confinement.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// The search starts from the given path and falls back to the current directory. When neither
// leads to a snapshot root, the given path itself becomes the root, and that is where a first scan
// will then run.
fs::path choose_root(const std::string& given) {
    if (auto found = snapshot::find_snapshot_root(given)) return *found;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error) {
        if (auto found = snapshot::find_snapshot_root(current)) return *found;
    }
    return fs::path(given);
}

Result<void> scan_root(const fs::path& root, const CliOptions& options) {
    return analyzer::run_scan({paths::from_native(root)}, scan_config_from_options(options),
                              {.quiet = options.quiet});
}

// Yes is an empty answer, or "y" / "yes" in any case.
bool answer_is_yes(std::string_view answer) {
    // Trimming and lowercasing make "  YES " count as "yes", and a line of blanks count as the
    // empty answer.
    const std::string word = text::to_lower(text::trim(answer));
    return word.empty() || word == "y" || word == "yes";
}

// Nothing when the user declined; an error when the answer could not be read.
Result<bool> ask_to_create_snapshot(const fs::path& root) {
    platform::write_stderr("No snapshot found at " + output::visible(paths::from_native(snapshot::snapshot_path(root))) +
                           "\nRun `corvane` first to create a snapshot.\n\nCreate snapshot now? [Y/n] ");
    platform::flush_stdout();
    std::optional<std::string> answer = platform::read_stdin_line();
    // An unreadable answer must not pass for an empty one, because an empty answer means yes and
    // would start a scan.
    if (!answer) return Error::custom(ErrorKind::Other, "failed to read the answer from standard input");
    return answer_is_yes(*answer);
}

// On success the caller may load the snapshot. A requested rescan runs without a question, even
// when a snapshot exists. Otherwise an existing snapshot is enough, and a missing one is created
// after a yes on a terminal or straight away when stdin is not one.
Result<void> ensure_snapshot(const fs::path& root, const CliOptions& options) {
    const bool on_terminal = platform::is_terminal(platform::Stream::Stdin);
    if (options.rescan) {
        if (!on_terminal) platform::write_stderr("[corv] Rescanning for new files...\n");
        return scan_root(root, options);
    }
    if (snapshot::snapshot_exists(root)) return {};
    if (on_terminal) {
        Result<bool> yes = ask_to_create_snapshot(root);
        if (!yes) return yes.error();
        // Declining is returned as an error, so the command stops here and does not go on to load
        // a snapshot that does not exist.
        if (!*yes) return Error::custom(ErrorKind::NotFound, "No snapshot found. Run `corvane` first to create one.");
    } else {
        platform::write_stderr("[corv] No snapshot found, creating one...\n");
    }
    if (Result<void> scanned = scan_root(root, options); !scanned) return scanned;
    platform::write_stderr("\n");
    return {};
}

ExitWith report_missing_target(const fs::path& root, const std::string& target) {
    std::string out = "\n" + output::render_status_line(output::StatusMark::Error,
                                                        "Target file '" + output::visible(target) + "' not found in snapshot.",
                                                        platform::colors_enabled(platform::Stream::Stdout)) +
                      "\n";
    // The exclusion lookup is an extra: it runs only for a target that sanitises, can be queried
    // without an error and resolves within the root. In the other cases the general list of causes
    // below is all that is printed.
    if (std::optional<fs::path> sanitized = sanitize_slice_target(target)) {
        const fs::path path = resolve_slice_target_path(root, *sanitized);
        std::error_code error;
        (void)fs::status(path, error);
        if (!error && analyzer::resolve_path_within_root(root, path)) {
            if (std::optional<std::string> reason = analyzer::explain_file_exclusion(root, path)) {
                out += "   Detected exclusion: " + output::visible(*reason) + "\n\n";
            }
        }
    }
    out +=
        "   Possible causes:\n"
        "   - File path is incorrect or uses wrong case\n"
        "   - File was added after last snapshot (run `corvane` to update)\n"
        "   - File is excluded by .gitignore or .corvignore\n\n";
    platform::write_stderr(out);
    return ExitWith{1};
}

}  // namespace

// Walks the target one "/"-separated segment at a time. "src/./a//b.cpp" becomes "src/a/b.cpp" and
// "/src/x" stays absolute, while "a/../b" is refused outright and not folded to "b".
std::optional<fs::path> sanitize_slice_target(std::string_view target) {
    if (text::trim(target).empty() || target.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path result;
    bool any_component = false;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = target.find('/', start);
        // For the last segment `end` is npos, which makes `substr` take the rest. With "src/" the
        // second pass starts at 4, the length of the text, and gives an empty segment that is
        // skipped.
        const std::string_view segment = target.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment.empty()) {
            // An empty first segment means the target began with "/"; later empty ones come from
            // doubled or trailing slashes and add nothing.
            if (first) result = "/";
        } else if (segment == "..") {
            return std::nullopt;
        } else if (segment != ".") {
            result /= std::string(segment);
            any_component = true;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Targets such as "/", "." and "./" get this far without naming anything.
    if (!any_component) return std::nullopt;
    return result;
}

fs::path resolve_slice_target_path(const fs::path& root, const fs::path& sanitized) {
    return sanitized.is_absolute() ? sanitized : root / sanitized;
}

CliEnd run_slice_command(const std::string& root, const std::string& target, bool consumers, bool json,
                         const CliOptions& options) {
    const fs::path project = choose_root(root);
    if (Result<void> ready = ensure_snapshot(project, options); !ready) return ready;
    Result<snapshot::Snapshot> snapshot = snapshot::load_snapshot(project);
    if (!snapshot) return Result<void>(snapshot.error());
    std::optional<analyzer::findings::SliceResult> slice = analyzer::findings::build_slice(*snapshot, target, consumers);
    // From here on only `slice` is used, so it has to be built before the snapshot is given up.
    memory::leave_to_exit(std::move(*snapshot));
    if (!slice) return report_missing_target(project, target);
    platform::write_stdout(json ? json::value_to_text(analyzer::findings::slice_to_json(*slice)) + "\n"
                                : analyzer::findings::render_slice_text(*slice));
    return Result<void>();
}

}  // namespace corv::cli
