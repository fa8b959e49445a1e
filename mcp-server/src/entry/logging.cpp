/*
 * Turns filter text into per-target levels and sets up two loggers that share one stderr sink.
 * choose_log_filter picks and parses the text, level_for works out the level for one target, and
 * install_logging stores the finished loggers in static slots. main_log and http_log read those
 * slots, so install_logging should run before the first event that is meant to be seen.
 */
#include "mcp-server/src/entry/logging.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "mcp-server/src/support/split_on.h"

namespace corv::mcp {
namespace {

constexpr std::string_view main_target = "corvane_mcp";
constexpr std::string_view http_target = "corvane_mcp::http";

// Case does not matter: "WARN" and "warn" are the same level. Other words give nothing, and the
// caller decides whether that is an error.
std::optional<spdlog::level::level_enum> parse_level(std::string_view word) {
    const std::string lower = text::ascii_lower(word);
    if (lower == "trace") return spdlog::level::trace;
    if (lower == "debug") return spdlog::level::debug;
    if (lower == "info") return spdlog::level::info;
    if (lower == "warn") return spdlog::level::warn;
    if (lower == "error") return spdlog::level::err;
    if (lower == "off") return spdlog::level::off;
    return std::nullopt;
}

bool is_target_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Whether `target` lies at or below `prefix` in the "::" hierarchy.
bool target_within(std::string_view target, std::string_view prefix) {
    // A target shorter than the prefix fails here, so the substr below cannot start past the end.
    // The "::" test then keeps "corvane_mcp2" out of "corvane_mcp".
    if (target.substr(0, prefix.size()) != prefix) return false;
    return target.size() == prefix.size() || target.substr(prefix.size(), 2) == "::";
}

// Returned by reference so that install_logging can fill the slot. A target other than main_target
// lands in the http slot.
std::shared_ptr<spdlog::logger>& logger_slot(std::string_view target) {
    static std::shared_ptr<spdlog::logger> main;
    static std::shared_ptr<spdlog::logger> http;
    return target == main_target ? main : http;
}

}  // namespace

// The longest matching name wins, and of two equally long ones the later. With
// "corvane_mcp=info,corvane_mcp::http=warn" the http target matches names of 11 and 17 characters
// and gets warn; the main target matches just the first and gets info. Without a match or a
// default the target is off.
spdlog::level::level_enum LogFilter::level_for(std::string_view target) const {
    std::size_t best = 0;
    std::optional<spdlog::level::level_enum> chosen = default_level;
    for (const auto& [name, level] : targets) {
        if (target_within(target, name) && name.size() >= best) {
            best = name.size();
            chosen = level;
        }
    }
    return chosen.value_or(spdlog::level::off);
}

// One bad directive discards the whole filter, while empty pieces are skipped. Text without
// directives, such as ",", is therefore a valid filter that logs nothing, and as the variable's
// value it keeps `--log-level` from being consulted.
std::optional<LogFilter> parse_log_filter(std::string_view text) {
    LogFilter filter;
    for (const std::string_view piece : split_on(text, ',')) {
        const std::string_view directive = text::trim(piece);
        if (directive.empty()) continue;
        const std::size_t equals = directive.find('=');
        if (equals == std::string_view::npos) {
            if (const auto level = parse_level(directive)) {
                filter.default_level = level;
            } else if (is_target_name(directive)) {
                // A bare word that is no level counts as a target with everything switched on.
                filter.targets.emplace_back(std::string(directive), spdlog::level::trace);
            } else {
                return std::nullopt;
            }
            continue;
        }
        const std::string_view target = directive.substr(0, equals);
        // Nothing is trimmed around "=", so "corvane_mcp = info" does not parse.
        const auto level = parse_level(directive.substr(equals + 1));
        if (!level || !is_target_name(target)) return std::nullopt;
        filter.targets.emplace_back(std::string(target), *level);
    }
    return filter;
}

LogFilter choose_log_filter(const std::optional<std::string>& variable, std::string_view log_level) {
    if (variable && text::is_valid_utf8(*variable)) {
        if (auto filter = parse_log_filter(*variable)) return *filter;
    }
    if (auto filter = parse_log_filter(log_level)) return *filter;
    return LogFilter{};
}

bool colors_wanted() {
    const char* no_color = std::getenv("NO_COLOR");
    return ::isatty(STDERR_FILENO) == 1 && (no_color == nullptr || *no_color == '\0');
}

// Calling it again replaces both loggers, so a reference obtained from main_log or http_log must
// not be kept across a second call.
void install_logging(const LogFilter& filter, bool colors) {
    auto sink = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>(colors ? spdlog::color_mode::always
                                                                                 : spdlog::color_mode::never);
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%Y-%m-%dT%H:%M:%S.%fZ %^%l%$ %n: %v",
                                                                    spdlog::pattern_time_type::utc));
    for (const std::string_view target : {main_target, http_target}) {
        auto logger = std::make_shared<spdlog::logger>(std::string(target), sink);
        logger->set_level(filter.level_for(target));
        // Flushes after each event, so the last lines are out even if the process ends abruptly.
        logger->flush_on(spdlog::level::trace);
        logger_slot(target) = logger;
    }
}

// Before installation this sets up both loggers with the empty filter: early events are dropped
// instead of dereferencing a null slot.
spdlog::logger& main_log() {
    auto& logger = logger_slot(main_target);
    if (!logger) install_logging(LogFilter{}, false);
    return *logger;
}

spdlog::logger& http_log() {
    auto& logger = logger_slot(http_target);
    if (!logger) install_logging(LogFilter{}, false);
    return *logger;
}

}  // namespace corv::mcp
