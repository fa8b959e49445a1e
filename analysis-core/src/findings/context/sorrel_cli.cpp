/*
 * Runs the outside tool as a child process, once to see whether it answers and once per intents
 * request. Both calls take their time limit from the caller's MemoryDeadline and start nothing
 * once it has run out. Failures come back as an enum value or an empty optional, and the intents
 * run also writes a debug line that tells a failed start, a time-out and a bad exit apart.
 */
#include "findings/context/sorrel_cli.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "common/text/unicode.h"
#include "findings/context/memory_slice.h"
#include "findings/context/sorrel_debug.h"
#include "platform/process.h"

namespace corv::analyzer::findings {
namespace {

constexpr std::uint64_t kDefaultTimeoutSecs = 3;

// Formats arguments for the debug lines, with quotes and backslashes escaped: the items -p and a"b
// give ["-p", "a\"b"].
std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) out += ", ";
        out += '"';
        for (const char c : items[index]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "]";
}

// The raw wait status the child's end corresponds to.
int raw_wait_status(const platform::ProcessResult& result) {
    // The signal number sits in the low bits and the exit code in the next byte, so signal 9 gives
    // 9 and exit code 2 gives 2 << 8 = 512.
    if (result.term_signal) return *result.term_signal;
    return (result.exit_code.value_or(0) & 0xff) << 8;
}

}  // namespace

std::uint64_t sorrel_cli_timeout() {
    const char* value = std::getenv("CORV_SORREL_TIMEOUT_SECS");
    if (value == nullptr) return kDefaultTimeoutSecs;
    return parse_positive_setting(value).value_or(kDefaultTimeoutSecs);
}

std::string sorrel_binary_name() {
    const char* value = std::getenv("CORV_SORREL_BINARY");
    return value == nullptr ? std::string("sorrel") : std::string(value);
}

SorrelCliProbe probe_sorrel_cli(const MemoryDeadline& deadline) {
    // The shorter limit wins: with 5 s left in the step the probe waits 2 s, with 500 ms left it
    // waits 500 ms.
    const std::chrono::milliseconds left = std::min<std::chrono::milliseconds>(deadline.left(), std::chrono::seconds(kSorrelProbeSecs));
    if (left.count() == 0) return SorrelCliProbe::TimedOut;
    platform::ProcessSpec spec;
    spec.argv = {sorrel_binary_name(), "--version"};
    spec.timeout = left;
    auto result = platform::run_process(spec);
    // The time-out is tested before success, so a slow tool is reported as TimedOut and not as
    // Unavailable.
    if (result && result->timed_out) return SorrelCliProbe::TimedOut;
    return result && result->success() ? SorrelCliProbe::Answers : SorrelCliProbe::Unavailable;
}

std::optional<std::string> run_sorrel_intents_cli(const std::string& project, std::uint64_t hours,
                                                  std::uint64_t limit, const MemoryDeadline& deadline) {
    // Kept apart from the binary name so that the debug lines can show the arguments alone.
    const std::vector<std::string> args{
        "intents", "-p", project, "-H", std::to_string(hours), "--limit", std::to_string(limit), "--emit", "json"};
    platform::ProcessSpec spec;
    spec.argv = {sorrel_binary_name()};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    // With no time left the run is reported as a time-out without starting a process.
    if (deadline.left().count() == 0) {
        sorrel_debug_log("timeout after " + deadline.waited() + " (args=" + quoted_list(args) + ")");
        return std::nullopt;
    }
    spec.timeout = deadline.left();
    auto result = platform::run_process(spec);
    if (!result) {
        sorrel_debug_log("spawn failed for " + spec.argv.front() + " (args=" + quoted_list(args) +
                         "): " + render_display(result.error()));
        return std::nullopt;
    }
    // Checked before the exit status, so that a child ended by the time limit is logged as a
    // time-out rather than as a failed exit.
    if (result->timed_out) {
        sorrel_debug_log("timeout after " + deadline.waited() + " (args=" + quoted_list(args) + ")");
        return std::nullopt;
    }
    if (!result->success()) {
        sorrel_debug_log("sorrel exited with ExitStatus(unix_wait_status(" + std::to_string(raw_wait_status(*result)) +
                         ")) (args=" + quoted_list(args) +
                         "): stderr=" + std::string(corv::text::trim(result->stderr_text)));
        return std::nullopt;
    }
    // Standard output is handed on unparsed; the caller reads the envelope.
    return std::move(result->stdout_text);
}

}  // namespace corv::analyzer::findings
