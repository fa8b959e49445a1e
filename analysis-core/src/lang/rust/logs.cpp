/*
 * Records log and print macro calls with level, format string and enclosing function name, and
 * notes the entry points of a program. A call's pattern match ends just after its "(", and the
 * literals are read from there on. The line of the call is then looked up among the function
 * starts of the same text. Messages are built in a separate list that replaces the old one, while
 * entry points are appended.
 */
#include "lang/rust/logs.h"

#include <algorithm>
#include <array>

#include "common/text/unicode.h"
#include "lang/rust/helpers.h"
#include "lang/rust/patterns.h"

namespace corv::lang::rust {

namespace {

// Up to two string literals from `from` on (contents as written, escapes
// kept); an unclosed quote at the end yields no literal.
std::vector<std::string_view> next_literals(std::string_view source, std::size_t from) {
    std::vector<std::string_view> literals;
    std::size_t at = from;
    while (literals.size() < 2) {
        std::size_t open = source.find('"', at);
        if (open == std::string_view::npos) break;
        // A backslash moves on by two characters, so an escaped quote does not end the literal:
        // `"a\"b"` is read as `a\"b`. That step can land past the end of the text, which the `>=`
        // test below also covers.
        std::size_t i = open + 1;
        while (i < source.size() && source[i] != '"') i += source[i] == '\\' ? 2 : 1;
        if (i >= source.size()) break;
        literals.push_back(source.substr(open + 1, i - open - 1));
        at = i + 1;
    }
    return literals;
}

// Drops the final "!" and looks at the last path segment, so `log::warn!` and `warn!` are both
// `warn`. `macro` must not be empty. Names not listed, such as `info` and `println`, count as
// info.
snapshot::LogLevel level_of(std::string_view macro) {
    std::string_view name = last_segment(macro.substr(0, macro.size() - 1));
    using snapshot::LogLevel;
    if (name == "trace") return LogLevel::trace;
    if (name == "debug") return LogLevel::debug;
    if (name == "warn") return LogLevel::warn;
    if (name == "error" || name == "eprint" || name == "eprintln") return LogLevel::error;
    if (name == "panic" || name == "todo" || name == "unreachable" || name == "unimplemented") return LogLevel::panic;
    return LogLevel::info;
}

}  // namespace

void set_log_messages(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record) {
    // The binary search below needs these in ascending order of line.
    const std::vector<FunctionStart> functions = rust_function_contexts(source);
    std::vector<snapshot::LogMessage> messages;
    for (const regex::Captures& match : log_macro_pattern().captures_all(source)) {
        const std::size_t end = match.whole().end;
        std::vector<std::string_view> literals = next_literals(source, end);
        const bool targeted = text::trim_start(source.substr(end)).starts_with("target:");
        std::string_view format;
        // In `warn!(target: "net", "lost {}", n)` the first literal is the target and the second
        // the format. When only one literal is left in the text, that one is used even after a
        // target.
        if (targeted && literals.size() == 2) {
            format = literals[1];
        } else if (!literals.empty()) {
            format = literals[0];
        }
        // Covers both a call with no literal after it and an empty one such as `println!("")`;
        // neither gives a message.
        if (format.empty()) continue;
        snapshot::LogMessage message;
        message.level = level_of(match.str("macro"));
        message.macro_or_fn = std::string(match.str("macro"));
        message.format_string = std::string(format);
        // The match begins at the macro name, so its start gives the line of the call.
        message.line = lines.line_of(match.whole().start);
        auto after = std::upper_bound(functions.begin(), functions.end(), message.line,
                                      [](std::uint64_t line, const FunctionStart& f) { return line < f.line; });
        if (after != functions.begin()) message.function_context = std::string(std::prev(after)->name);
        messages.push_back(std::move(message));
    }
    record.log_messages = std::move(messages);
}

void add_entry_points(std::string_view source, snapshot::FileAnalysis& record) {
    // `#[tokio::main]` above `async fn main(` satisfies both tests, so such a file gets "main" and
    // then "async_main".
    if (fn_main_pattern().is_match(source)) record.entry_points.emplace_back("main");
    if (async_main_attr_pattern().is_match(source) &&
        std::find(record.entry_points.begin(), record.entry_points.end(), "async_main") == record.entry_points.end()) {
        record.entry_points.emplace_back("async_main");
    }
}

}  // namespace corv::lang::rust
