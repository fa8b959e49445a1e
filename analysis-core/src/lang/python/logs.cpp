/*
 * Finds logging calls by pattern and stores them, in text order, as the record's log messages. A
 * first search over the whole text gathers the names bound to loggers, so a call may stand above
 * the binding it relies on. The calls are then matched against those names and paired with the
 * function starts by line number, using one index that only moves forward.
 */
#include "lang/python/logs.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/regex/regex.h"
#include "common/text/line_index.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

// Apart from `logging` and `logger`, a receiver needs at least one character before "logger" in
// its name: `app_logger.info(` matches.
const regex::Regex& python_logging_call() {
    return CORV_STATIC_REGEX(
        R"((?m)(?P<recv>logging|logger|[A-Za-z_][A-Za-z0-9_]*logger[A-Za-z0-9_]*)\.(?P<level>debug|info|warning|warn|error|critical|exception)\s*\()");
}

// The name must be the first thing on its line after white space, so `self.logger =
// logging.getLogger(` binds nothing.
const regex::Regex& python_logger_binding() {
    return CORV_STATIC_REGEX(R"((?m)^\s*(?P<name>[A-Za-z_][A-Za-z0-9_]*)\s*=\s*logging\.getLogger\s*\()");
}

// The call pattern admits seven methods; `error`, `critical` and `exception` share the final
// return.
snapshot::LogLevel level_of(std::string_view method) {
    if (method == "debug") return snapshot::LogLevel::debug;
    if (method == "info") return snapshot::LogLevel::info;
    if (method == "warning" || method == "warn") return snapshot::LogLevel::warn;
    return snapshot::LogLevel::error;
}

// The first string literal from `at` on (which may lie past the call), as
// written between its quotes; nothing when none closes or it is empty.
std::optional<std::string_view> next_string(std::string_view text, std::size_t at) {
    const std::size_t open = text.find_first_of("'\"", at);
    if (open == std::string_view::npos) return std::nullopt;
    const char quote = text[open];
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        // Steps over the escaped character, so `'it\'s'` does not end at its middle quote; the
        // backslash stays in the result.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            // A triple-quoted literal also ends here, since its second quote closes the first.
            if (i == open + 1) return std::nullopt;
            return text.substr(open + 1, i - open - 1);
        }
    }
    return std::nullopt;
}

}  // namespace

void record_log_messages(std::string_view text, snapshot::FileAnalysis& record) {
    std::set<std::string, std::less<>> loggers;
    for (const regex::Captures& binding : python_logger_binding().captures_all(text)) loggers.emplace(binding.str("name"));
    const std::vector<FunctionStart> functions = python_function_contexts(text);
    const text::LineIndex lines(text);

    std::vector<snapshot::LogMessage> messages;
    std::size_t next_function = 0;
    for (const regex::Captures& call : python_logging_call().captures_all(text)) {
        const std::string_view receiver = call.str("recv");
        // `logging` needs no binding; even a variable named `logger` counts only when one was
        // found.
        if (receiver != "logging" && !loggers.contains(receiver)) continue;
        std::optional<std::string_view> format = next_string(text, call.whole().end);
        if (!format) continue;
        const std::uint64_t line = lines.line_of(call.whole().start);
        while (next_function < functions.size() && functions[next_function].line <= line) ++next_function;
        const std::string_view level = call.str("level");
        snapshot::LogMessage message;
        message.level = level_of(level);
        message.macro_or_fn = std::string(receiver) + "." + std::string(level);
        message.format_string = std::string(*format);
        message.line = line;
        if (next_function > 0) message.function_context = functions[next_function - 1].name;
        messages.push_back(std::move(message));
    }
    record.log_messages = std::move(messages);
}

}  // namespace corv::lang::python
