/*
 * Keeps two loggers that are created on first use and stay silent until install gives them a sink
 * and a level. install reads the environment, parse_log_filter turns the directives into a
 * LogFilter, and level_for picks each logger's level from it. core and backend hand out the same
 * two objects that install configures, so references taken earlier stay valid. Because install
 * changes them in place without a lock, it must run before other threads log.
 */
#include "language-server/src/process/logging.h"

#include <cstdlib>
#include <memory>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <unistd.h>

#include "common/text/utf8.h"
#include "platform/stdio.h"

namespace corv::lsp::logs {

namespace {

constexpr std::string_view kCoreTarget = "corvane_lsp";
constexpr std::string_view kBackendTarget = "corvane_lsp::backend";

std::optional<spdlog::level::level_enum> parse_level(std::string_view text) {
    static constexpr std::pair<std::string_view, spdlog::level::level_enum> names[] = {
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
        {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"off", spdlog::level::off},
    };
    for (const auto& [name, level] : names) {
        // OR with 0x20 lowers an ASCII capital ('I', 0x49, becomes 0x69, 'i'), so INFO and info
        // both match, provided the table's names stay in lower case. The sizes are compared first
        // because std::equal reads as many characters from `name` as `text` has.
        if (text.size() == name.size() &&
            std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) { return (a | 0x20) == b; })) {
            return level;
        }
    }
    return std::nullopt;
}

// Spaces are refused and pieces are not trimmed, so the " warn" in `info, warn` is neither a level
// nor a target and ends up as a warning.
bool is_target(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == ':' || c == '-';
        if (!word) return false;
    }
    return true;
}

// Loggers exist from the start but drop everything until `install`.
std::shared_ptr<spdlog::logger> make_logger(std::string_view target) {
    auto logger = std::make_shared<spdlog::logger>(std::string(target));
    logger->set_level(spdlog::level::off);
    return logger;
}

spdlog::logger& logger_for(std::string_view target) {
    static const std::shared_ptr<spdlog::logger> core_logger = make_logger(kCoreTarget);
    static const std::shared_ptr<spdlog::logger> backend_logger = make_logger(kBackendTarget);
    // Any name other than the core target gets the backend logger.
    return target == kCoreTarget ? *core_logger : *backend_logger;
}

}  // namespace

spdlog::level::level_enum LogFilter::level_for(std::string_view target) const {
    std::size_t best = 0;
    spdlog::level::level_enum level = base;
    for (const auto& [prefix, prefix_level] : targets) {
        // This is a plain text prefix, so `corvane_lsp=warn` covers corvane_lsp::backend too. The
        // >= lets the later of two equal prefixes win: `corvane_lsp=warn,corvane_lsp=debug` gives
        // debug.
        if (target.substr(0, prefix.size()) == prefix && prefix.size() >= best) {
            best = prefix.size();
            level = prefix_level;
        }
    }
    return level;
}

LogFilter parse_log_filter(std::string_view directives, bool debug, std::vector<std::string>& warnings) {
    LogFilter filter;
    filter.base = debug ? spdlog::level::debug : spdlog::level::info;
    while (!directives.empty()) {
        const std::size_t comma = directives.find(',');
        const std::string_view piece = directives.substr(0, comma);
        directives = comma == std::string_view::npos ? std::string_view() : directives.substr(comma + 1);
        // A doubled or trailing comma is skipped without a warning.
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            // A bare level is replaced by the base level.
            if (parse_level(piece) || is_target(piece)) {
                // The level is tried first because a level's name also passes is_target. A bare
                // target gets trace: with debug off, `warn,corvane_lsp::backend` leaves the base
                // at info and sets the backend to trace.
                if (!parse_level(piece)) filter.targets.emplace_back(std::string(piece), spdlog::level::trace);
                continue;
            }
            warnings.push_back("[corvane-lsp] ignoring log directive `" + std::string(piece) + "`: not a level or a target");
            continue;
        }
        const std::string_view target = piece.substr(0, equals);
        // The piece was split at its first equals sign, so `a=b=c` has the level text `b=c` and is
        // refused.
        const auto level = parse_level(piece.substr(equals + 1));
        if (!is_target(target) || !level) {
            warnings.push_back("[corvane-lsp] ignoring log directive `" + std::string(piece) +
                               "`: expected `target=level` with a level of trace, debug, info, warn, error or off");
            continue;
        }
        filter.targets.emplace_back(std::string(target), *level);
    }
    return filter;
}

void install(bool debug) {
    const char* raw = std::getenv("CORVANE_LSP_LOG");
    // A value that is not valid UTF-8 counts as unset, and no warning is given for it.
    const std::string_view directives = raw && text::is_valid_utf8(raw) ? std::string_view(raw) : std::string_view();
    std::vector<std::string> warnings;
    const LogFilter filter = parse_log_filter(directives, debug, warnings);
    // Written directly, because the loggers still drop everything at this point.
    for (const std::string& warning : warnings) platform::write_stderr(warning + "\n");

    // Colour only for a person at a terminal who has not asked for none.
    const char* no_color = std::getenv("NO_COLOR");
    const bool colour = ::isatty(STDERR_FILENO) == 1 && !(no_color && *no_color);
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(colour ? spdlog::color_mode::always
                                                                             : spdlog::color_mode::never);
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %n: %v",
                                                                    spdlog::pattern_time_type::utc));
    // Both loggers share one sink, whose lock keeps lines from different threads whole.
    for (const std::string_view target : {kCoreTarget, kBackendTarget}) {
        spdlog::logger& logger = logger_for(target);
        logger.sinks().assign({sink});
        logger.set_level(filter.level_for(target));
    }
    // Nothing may reach standard output through the library's default logger.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("corvane_lsp", sink));
}

spdlog::logger& core() { return logger_for(kCoreTarget); }
spdlog::logger& backend() { return logger_for(kBackendTarget); }

}  // namespace corv::lsp::logs
