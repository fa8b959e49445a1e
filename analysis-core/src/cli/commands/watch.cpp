#include "cli/commands/watch.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cli/commands/report_render.h"
#include "cli/commands/watch_companions.h"
#include "cli/commands/watch_lock.h"
#include "cli/options_from_command.h"
#include "cli/scan_config_from_options.h"
#include "open_server/open_server.h"
#include "platform/fd_io.h"
#include "platform/process.h"
#include "platform/self_exe.h"
#include "platform/signal_watch.h"
#include "platform/stdio.h"
#include "platform/unique_fd.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kReportPort = 5075;
constexpr std::uint16_t kMcpPort = 5174;

struct WatchSetup {
    WatchContext context;
    CliOptions options;
    WatchLockPolicy policy;
};

// The options of a watching scan (the first root's detected stack and
// ignore file applied, as `corv scan` applies them), the extension filter
// and git work root of the loop, and the lock policy.
WatchSetup prepare_watch(const ScanCommand& scan, const GlobalFlags& globals, WatchLockPolicy policy) {
    CliOptions options = options_from_command(scan, globals);
    merge_root_scan_settings(options.roots.front(), options);
    // As the classic scan does: the roots resolved through links, so that the
    // snapshot names the same roots whichever command wrote it.
    for (std::string& root : options.roots) root = fs_utils::canonical_or_given(root).string();
    WatchContext context;
    context.roots = options.roots;
    if (options.use_gitignore) context.git_work_root = snapshot::discover_git_workdir(options.roots.front());
    if (options.extensions) {
        context.extension_filter = std::vector<std::string>(options.extensions->begin(), options.extensions->end());
    }
    return WatchSetup{std::move(context), std::move(options), policy};
}

fs::path project_root_of(const std::vector<std::string>& roots) {
    return snapshot::pick_project_root(std::vector<fs::path>(roots.begin(), roots.end()), false);
}

Exit fail(const std::string& message) {
    platform::write_stderr(message);
    return Exit{1};
}

// `--bg`: the program again as `watch --dev ...`, detached, writing to
// `.corvane/watch.log`; it takes the lock itself.
Exit start_background_watcher(const WatchCommand& command) {
    const std::vector<std::string> roots = command.roots.empty() ? std::vector<std::string>{"."} : command.roots;
    Result<fs::path> dir = watch_state_dir(project_root_of(roots));
    if (!dir) return fail("[watch] failed to create .corvane dir for bg log: " + render_display(dir.error()) + "\n");
    const fs::path log = *dir / "watch.log";
    // Without O_NONBLOCK a FIFO planted there would hold the open forever.
    platform::UniqueFd log_fd(
        ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    Result<void> usable = log_fd.valid() ? platform::check_regular(log_fd.get()) : Error::from_errno(errno);
    if (usable && ::fcntl(log_fd.get(), F_SETFL, O_APPEND) != 0) usable = Error::from_errno(errno);
    if (!usable) return fail("[watch] failed to open log " + log.string() + ": " + render_display(usable.error()) + "\n");
    Result<std::string> program = platform::current_exe();
    if (!program) {
        return fail("[watch] cannot resolve current executable: " + render_display(program.error()) + "\n");
    }
    platform::DetachedSpec spec;
    spec.argv = {*program, "watch", "--dev"};
    if (command.replace) spec.argv.push_back("--replace");
    if (command.wait_secs) {
        spec.argv.push_back("--wait=" + std::to_string(*command.wait_secs));
    } else if (command.wait) {
        spec.argv.push_back("--wait");
    }
    if (command.full_scan) spec.argv.push_back("--full-scan");
    if (command.scan_all) spec.argv.push_back("--scan-all");
    spec.argv.insert(spec.argv.end(), command.roots.begin(), command.roots.end());
    spec.log_fd = log_fd.get();
    Result<pid_t> child = platform::spawn_detached(spec);
    if (!child) return fail("[watch] failed to spawn background watcher: " + render_display(child.error()) + "\n");
    platform::write_stdout("[watch] started in background (pid " + std::to_string(*child) + "). log: " + log.string() +
                           "\n");
    return Exit{0};
}

// The language server speaks LSP over its standard streams only: started
// here it would have no client. The editor starts it itself.
constexpr std::string_view lsp_refusal =
    "[watch] --lsp is not offered: corvane-lsp speaks LSP over stdio only, so a language server started here "
    "could not be reached by an editor.\n"
    "[watch] Let the editor start it (its language server command: `corvane-lsp --stdio`) and run `corv watch` "
    "beside it to keep the snapshot fresh.\n";

void start_http_companion(std::uint16_t port, const fs::path& project_root, Companions& companions) {
    const std::string bind = "127.0.0.1:" + std::to_string(port);
    const std::string continuing = "[watch] continuing without --http co-process.\n";
    const CompanionSearch found = find_companion({"CORVANE_MCP_BIN", "corvane-mcp", "mcp-server"});
    if (!found.program) {
        platform::write_stderr("[watch] could not find corvane-mcp; looked in " + found.looked_in + "\n" + continuing);
        return;
    }
    platform::write_stderr("[watch] starting corvane-mcp http companion on http://" + bind + "/ (" + *found.program +
                           ")\n");
    Result<pid_t> started = platform::spawn_companion(
        {*found.program, "--transport", "http", "--bind", bind, "--root", project_root.string()});
    if (!started) {
        platform::write_stderr("[watch] could not spawn corvane-mcp http companion: " + render_display(started.error()) +
                               "\n" + continuing);
        return;
    }
    companions.add(*started);
}

// `--report`: one render before the watch, the local report server on the
// port, then a render after every update through the hook.
std::optional<ReportRenderHook> start_live_report(const std::vector<std::string>& roots, std::uint16_t port) {
    const auto cannot_serve = [](const std::string& why) {
        platform::write_stderr("[watch] could not bring up --report server: " + why +
                               "\n[watch] continuing without report serve.\n");
        return std::nullopt;
    };
    Result<fs::path> dir = watch_state_dir(project_root_of(roots));
    if (!dir) return cannot_serve(render_display(dir.error()));
    const fs::path report = *dir / "report.html";
    Result<pid_t> child = spawn_report_render(roots, report);
    Result<int> status = child ? platform::wait_child(*child) : Result<int>(child.take_error());
    if (!status || *status != 0) {
        const std::string why = status ? "corv report --output exited with " + std::to_string(*status)
                                       : render_display(status.error());
        platform::write_stderr("[watch] initial report render failed: " + why + "; server will start anyway\n");
    }
    std::optional<open_server::OpenServerHandle> server = open_server::start_open_server(
        std::vector<fs::path>(roots.begin(), roots.end()), open_server::parse_editor_kind(std::nullopt, std::nullopt),
        report, port);
    if (!server) return cannot_serve("could not bind report server on :" + std::to_string(port));
    platform::write_stderr("[watch] report server live at " + server->base_url + "\n");
    return ReportRenderHook(roots, report);
}

}  // namespace

Exit run_scan_watch(const ScanCommand& command, const GlobalFlags& globals) {
    WatchSetup setup =
        prepare_watch(command, globals, choose_watch_lock_policy(command.replace, command.wait_secs, command.wait));
    HeldLockFile held;
    const platform::SignalWatch signals([&held] { held.remove(); });
    return Exit{acquire_watch_lock(std::move(setup.context), setup.options, setup.policy, held)};
}

Exit run_watch_command(const WatchCommand& command, const GlobalFlags& globals) {
    if (command.mode == WatchMode::Background) return start_background_watcher(command);
    ScanCommand scan;
    scan.roots = command.roots;
    scan.full_scan = command.full_scan;
    scan.scan_all = command.scan_all;
    WatchSetup setup =
        prepare_watch(scan, globals, choose_watch_lock_policy(command.replace, command.wait_secs, command.wait));
    const fs::path project_root = project_root_of(setup.context.roots);
    if (command.mode == WatchMode::Lsp) {
        platform::write_stderr(std::string(lsp_refusal));
        return Exit{2};
    }
    Companions companions;
    if (command.mode == WatchMode::Http) {
        start_http_companion(command.port.value_or(kMcpPort), project_root, companions);
    }
    // A termination signal ends the companions and removes the lock file this
    // watcher holds. Made after the companions are started (the handler reads
    // their list) and before any thread: the report server's and the watch's
    // threads inherit the blocked signals.
    HeldLockFile held;
    const platform::SignalWatch signals([&companions, &held] {
        companions.end_all();
        held.remove();
    });
    if (command.mode == WatchMode::Report) {
        setup.context.render_hook = start_live_report(setup.context.roots, command.port.value_or(kReportPort));
    }
    return Exit{acquire_watch_lock(std::move(setup.context), setup.options, setup.policy, held)};
}

}  // namespace corv::cli
