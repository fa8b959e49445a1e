/*
 * Runs the process from argv to exit status. Options are parsed first, and help, version or usage
 * errors end there; otherwise serve claims stdout, pins the root, installs logging and blocks in
 * the chosen transport. Its outcome, or an exception that escapes, is turned into the status: 0, 1
 * for an error, 101 for an exception.
 */
#include "mcp-server/src/entry/run_server.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "mcp-server/src/catalogue/server_identity.h"
#include "mcp-server/src/entry/child_processes.h"
#include "mcp-server/src/entry/default_project.h"
#include "mcp-server/src/entry/logging.h"
#include "mcp-server/src/entry/options.h"
#include "mcp-server/src/entry/panic_report.h"
#include "mcp-server/src/protocol/protocol_output.h"
#include "mcp-server/src/protocol/worker_pool.h"
#include "mcp-server/src/transport/http_transport.h"
#include "mcp-server/src/transport/stdio_transport.h"
#include "platform/process_setup.h"
#include "platform/stdio.h"
#include "syntax-extractors/src/analyze_js_file_tree_sitter.h"

namespace corv::mcp {
namespace {

// A client that hangs up is a normal end, so an error naming a broken pipe gives status 0. The
// texts matched are the ones report_panic looks for; keep the two in step.
int report_outcome(const Result<void>& outcome) {
    if (outcome) return 0;
    const std::string text = outcome.error().message;
    if (text.find("Broken pipe") != std::string::npos || text.find("os error 32") != std::string::npos) {
        write_stderr_line("[corvane-mcp] Client disconnected, shutting down");
        return 0;
    }
    write_stderr_line("[corvane-mcp] Error: " + text);
    return 1;
}

Result<void> serve(const Args& args) {
    // Claimed before anything is logged or served; on failure nothing else has been started.
    auto output = ProtocolOutput::take_stdout();
    if (!output) return output.take_error();

    // Must come before the log line below, which prints default_project().
    if (args.root) pin_default_root(*args.root);
    const char* filter = std::getenv(std::string(log_filter_variable).c_str());
    install_logging(choose_log_filter(filter ? std::optional<std::string>(filter) : std::nullopt, args.log_level),
                    colors_wanted());
    main_log().info("Starting corvane-mcp v{} (universal)", server_version);
    if (args.root) main_log().info("Default project root pinned to {}", default_project());

    // Declared after the output, so it is destroyed first and the output outlives the pool.
    WorkerPool pool;
    if (args.transport == Transport::http) return serve_http(args.bind, **output, pool);
    main_log().info("Server ready. Listening on stdio...");
    return serve_stdio(STDIN_FILENO, **output, pool);
}

}  // namespace

int run_server(int argc, char** argv) {
    platform::prepare_process();
    // Scans take the tree-sitter path as corv's do.
    syntax::register_tree_sitter_path();
    try {
        auto parsed = parse_args(std::vector<std::string>(argv, argv + argc));
        if (auto* early = std::get_if<EarlyExit>(&parsed)) {
            // Plain stdout is still usable here, because serve has not yet taken it for the
            // protocol.
            if (!early->stdout_text.empty()) {
                platform::write_stdout(early->stdout_text);
                platform::flush_stdout();
            }
            if (!early->stderr_text.empty()) platform::write_stderr(early->stderr_text);
            return early->status;
        }
        const Result<void> outcome = serve(std::get<Args>(parsed));
        // Work left behind at a deadline may still have children running.
        end_child_processes();
        return report_outcome(outcome);
    } catch (const std::exception& error) {
        report_panic(error.what());
    } catch (...) {
        report_panic("Unknown panic");
    }
    // Reached after a reported exception, except for a broken pipe: report_panic has then already
    // ended the process with 0.
    return 101;
}

}  // namespace corv::mcp
