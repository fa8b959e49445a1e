/*
 * The extension selects a language family, and each line of the content then goes through that
 * family's detectors, which append records by way of a shared LineContext. Most detectors are
 * regular expressions on a single line. Rust needs more: a first pass runs a small lexer over all
 * lines to learn whether each begins in code, a string or a comment, and the second pass uses
 * those states to ignore attributes and unsafe blocks that are not code. Records come out in line
 * order, and by detector within a line.
 */
#include "findings/silencers/silencer_scanner.h"

#include <algorithm>
#include <utility>

#include "common/regex/regex.h"
#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

// name_of indexes this array with the enum value, so the order must follow the declaration of
// SilencerKind, and a new kind needs its name at the same position.
constexpr std::array<std::string_view, 15> kKindNames{
    "allow",       "dead-code", "nosemgrep",      "ts-ignore",  "ts-expect-error", "ts-nocheck",     "eslint-disable",
    "noqa",        "type-ignore", "pylint-disable", "mypy-ignore", "shellcheck",    "unsafe",         "unsafe-env-var",
    "ignore",
};

enum class Family { None, Rust, JavaScript, Python, Shell };

// The extension is compared exactly, without its dot and in lower case: "ts" is known, "TS" is
// not.
Family family_of(std::string_view extension) {
    static constexpr std::string_view kJavaScript[] = {"ts",  "tsx", "js",  "jsx", "mjs",   "cjs",
                                                       "mts", "cts", "vue", "svelte", "astro"};
    if (extension == "rs") return Family::Rust;
    if (std::ranges::find(kJavaScript, extension) != std::end(kJavaScript)) return Family::JavaScript;
    if (extension == "py" || extension == "pyi") return Family::Python;
    if (extension == "sh" || extension == "bash" || extension == "zsh" || extension == "ksh") return Family::Shell;
    return Family::None;
}

// One line being scanned, with what every record of it shares.
struct LineContext {
    // The views and references are borrowed from scan_file_silencers and last for one line's scan;
    // add() copies what a record keeps.
    std::string_view file;
    std::string_view line;
    std::uint32_t number;
    std::string snippet;
    const SilencerFilter& filter;
    std::vector<SilencerRecord>& records;

    // An empty filter means no restriction, not that nothing is wanted.
    bool admits(SilencerKind kind) const { return filter.empty() || filter.contains(kind); }
    void add(SilencerKind kind, std::optional<std::string> rule_id) const {
        if (!admits(kind)) return;
        records.push_back({.kind = kind,
                           .file = std::string(file),
                           .line = number,
                           .snippet = snippet,
                           .rule_id = std::move(rule_id)});
    }
    // A record whose rule id is the pattern's first group, when it matches.
    void add_on_match(SilencerKind kind, const regex::Regex& pattern) const {
        // Testing the filter first spares the regex match for kinds nobody asked for.
        if (!admits(kind)) return;
        auto captures = pattern.captures(line);
        if (!captures) return;
        const std::string_view rule = text::trim(captures->str(1));
        // "# noqa" gives a record without a rule id. "# noqa: E501, F401" gives one record with
        // the id "E501, F401", as the list is not split here.
        add(kind, rule.empty() ? std::nullopt : std::optional<std::string>(rule));
    }
};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void detect_nosemgrep(const LineContext& context) {
    if (!context.admits(SilencerKind::Nosemgrep)) return;
    const std::string_view lead = text::trim_start(context.line);
    if (starts_with(lead, "///") || starts_with(lead, "//!")) return;
    if (const std::size_t at = context.line.find("nosemgrep"); at != std::string_view::npos) {
        const std::string_view before = context.line.substr(0, at);
        std::size_t quotes = std::ranges::count(before, '"');
        for (std::size_t pos = before.find("\\\""); pos != std::string_view::npos; pos = before.find("\\\"", pos + 2)) {
            --quotes;
        }
        if (quotes % 2 == 1) return;  // inside a string literal
    }
    context.add_on_match(SilencerKind::Nosemgrep,
                         CORV_STATIC_REGEX(R"((?://|#)\s*nosemgrep(?:\s*:\s*([\w\-./:]+))?\s*$)"));
}

void scan_javascript_line(const LineContext& context) {
    if (CORV_STATIC_REGEX(R"(@ts-ignore\b)").is_match(context.line)) context.add(SilencerKind::TsIgnore, std::nullopt);
    if (CORV_STATIC_REGEX(R"(@ts-expect-error\b)").is_match(context.line)) {
        context.add(SilencerKind::TsExpectError, std::nullopt);
    }
    if (CORV_STATIC_REGEX(R"(@ts-nocheck\b)").is_match(context.line)) context.add(SilencerKind::TsNocheck, std::nullopt);
    context.add_on_match(
        SilencerKind::EslintDisable,
        CORV_STATIC_REGEX(R"(eslint-disable(?:-next-line|-line)?(?:\s+([\w\-,/@\s]+?))?(?:\s*\*/|$|\s*//))"));
    detect_nosemgrep(context);
}

void scan_python_line(const LineContext& context) {
    // The detectors do not exclude one another: `# type: ignore[attr-defined]  # noqa` gives two
    // records.
    context.add_on_match(SilencerKind::Noqa, CORV_STATIC_REGEX(R"(#\s*noqa(?:\s*:\s*([\w,\s]+))?)"));
    context.add_on_match(SilencerKind::TypeIgnore, CORV_STATIC_REGEX(R"(#\s*type\s*:\s*ignore(?:\[([\w\-,\s]+)\])?)"));
    context.add_on_match(SilencerKind::PylintDisable, CORV_STATIC_REGEX(R"(#\s*pylint\s*:\s*disable\s*=\s*([\w\-,\s]+))"));
    context.add_on_match(SilencerKind::MypyIgnore, CORV_STATIC_REGEX(R"(#\s*mypy\s*:\s*([\w\-=,\s]+))"));
    detect_nosemgrep(context);
}

void scan_shell_line(const LineContext& context) {
    context.add_on_match(SilencerKind::Shellcheck, CORV_STATIC_REGEX(R"(#\s*shellcheck\s+disable\s*=\s*([\w,\s]+))"));
    detect_nosemgrep(context);
}

const regex::Regex& environment_write() {
    return CORV_STATIC_REGEX(R"((?:std::)?env::(?:set_var|remove_var)\s*\()");
}

long brace_balance(std::string_view line) {
    // The difference is signed because a line that only closes a block gives -1.
    return static_cast<long>(std::ranges::count(line, '{')) - static_cast<long>(std::ranges::count(line, '}'));
}

void scan_rust_attributes(const LineContext& context, RustLexState state) {
    const std::size_t at = context.line.find("#[");
    // `state` is the lexer state at the start of the line. Only the position of the first "#[" is
    // tested; if it lies in a string or a comment, the whole line is passed over.
    if (at == std::string_view::npos || !rust_scan_line(context.line, state, at).column_in_code) return;
    if (auto captures = CORV_STATIC_REGEX(R"(#\[(allow|expect|deny|warn)\(([^)]+)\)\])").captures(context.line)) {
        const std::string_view word = captures->str(1);
        std::string_view lints = captures->str(2);
        while (true) {
            const std::size_t comma = lints.find(',');
            const std::string_view lint = text::trim(lints.substr(0, comma));
            if (!lint.empty()) {
                std::string_view bare = lint;
                while (starts_with(bare, "clippy::")) bare.remove_prefix(8);
                // The `clippy::` prefix is dropped only to choose the kind; the rule id keeps the
                // lint as written. `#[allow(dead_code, clippy::unwrap_used)]` gives a DeadCode
                // record "allow(dead_code)" and an Allow record "allow(clippy::unwrap_used)".
                const SilencerKind kind = bare == "dead_code" ? SilencerKind::DeadCode : SilencerKind::Allow;
                context.add(kind, std::string(word) + "(" + std::string(lint) + ")");
            }
            if (comma == std::string_view::npos) break;
            lints.remove_prefix(comma + 1);
        }
    }
    // The closing bracket is not part of the pattern, so `#[ignore = "slow"]` counts too.
    if (CORV_STATIC_REGEX(R"(^\s*#\[ignore)").is_match(context.line)) context.add(SilencerKind::Ignore, std::nullopt);
}

// `lines[index]` opens an unsafe block: is it the boilerplate around an
// environment write, on its line or within the block's next lines?
bool wraps_environment_write(const std::vector<std::string_view>& lines, std::size_t index) {
    if (environment_write().is_match(lines[index])) return true;
    long depth = brace_balance(lines[index]);
    for (std::size_t next = index + 1; next < lines.size(); ++next) {
        // The line is tested before its braces are counted, so a write that shares its line with
        // the closing brace is still found.
        if (environment_write().is_match(lines[next])) return true;
        depth += brace_balance(lines[next]);
        // Depth below 1 means the braces have closed again; the upper limit ends the search when
        // nesting grows past 32.
        if (depth < 1 || depth > 32) break;
    }
    return false;
}

void scan_rust_unsafe(const LineContext& context, RustLexState state, const std::vector<std::string_view>& lines,
                      std::size_t index) {
    // The brace is required, so `unsafe fn` and `unsafe impl` do not match. Only the first match
    // on a line is looked at, which gives at most one record per line here.
    const auto block = CORV_STATIC_REGEX(R"(\bunsafe\s*\{)").find(context.line);
    if (!block || !rust_scan_line(context.line, state, block->start).column_in_code) return;
    context.add(wraps_environment_write(lines, index) ? SilencerKind::UnsafeEnvVar : SilencerKind::Unsafe,
                std::nullopt);
}

// The views point into `content`, which must outlive them. Empty lines are kept so that index + 1
// is the line number, while a final newline adds no extra line.
std::vector<std::string_view> split_lines(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return lines;
}

bool is_word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of a raw string opening at `at` (`b`? `r` `#`* `"`) and its
// number of "#" marks.
std::optional<std::pair<std::size_t, std::size_t>> raw_string_opening(std::string_view line, std::size_t at) {
    // After a word byte the `r` is the tail of an identifier, not the start of a literal.
    if (at > 0 && is_word_byte(line[at - 1])) return std::nullopt;
    std::size_t pos = at;
    if (pos < line.size() && line[pos] == 'b') ++pos;
    if (pos >= line.size() || line[pos] != 'r') return std::nullopt;
    ++pos;
    std::size_t hashes = 0;
    while (pos < line.size() && line[pos] == '#') ++pos, ++hashes;
    // Without a quote after the marks this is something else, such as the raw identifier `r#type`.
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    // For `br##"` at 0 the quote is at 4, so the result is length 5 and two marks.
    return std::pair{pos + 1 - at, hashes};
}

}  // namespace

std::string_view name_of(SilencerKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool is_silencer_extension(std::string_view extension) { return family_of(extension) != Family::None; }

// Steps through the line token by token from the given state, and returns the state for the next
// line together with whether `column` falls in code. The meaning of `count` depends on the mode:
// nesting depth in a block comment, number of "#" marks in a raw string.
RustLineScan rust_scan_line(std::string_view line, RustLexState state, std::size_t column) {
    using Mode = RustLexState::Mode;
    std::optional<bool> in_code;
    const auto at = [&](std::size_t pos, std::string_view text) { return line.substr(pos, text.size()) == text; };
    std::size_t i = 0;
    while (i < line.size()) {
        // Tokens are consumed whole, so `i` may jump past `column`; the mode at the first step at
        // or beyond it is the answer, and it is fixed once set.
        if (!in_code && i >= column) in_code = state.mode == Mode::Code;
        switch (state.mode) {
            case Mode::Code:
                if (at(i, "/*")) {
                    state = {Mode::BlockComment, 1};
                    i += 2;
                } else if (at(i, "//")) {
                    // A line comment ends with its line, so the next line starts in the default
                    // state, like the first line of a file. A column not reached yet lies in the
                    // comment and is not code.
                    return {.after = {}, .column_in_code = in_code.value_or(false)};
                } else if (auto raw = raw_string_opening(line, i)) {
                    state = {Mode::RawString, raw->second};
                    i += raw->first;
                } else if (line[i] == '\'') {
                    // Char literals are stepped over whole, because the quote in `'"'` would
                    // otherwise open a string. After a backslash the closing quote is searched for
                    // up to i + 5: `'\n'` has it at i + 3, so four bytes are skipped.
                    if (i + 1 < line.size() && line[i + 1] == '\\') {
                        std::size_t skip = 1;
                        for (std::size_t close = i + 2; close <= i + 5 && close < line.size(); ++close) {
                            if (line[close] == '\'') {
                                skip = close + 1 - i;
                                break;
                            }
                        }
                        i += skip;
                    } else if (i + 2 < line.size() && line[i + 2] == '\'' && line[i + 1] != '\'') {
                        i += 3;
                    } else {
                        // A lone quote, as in the lifetime `'a`, is passed by itself and the mode
                        // stays Code.
                        i += 1;
                    }
                } else if (line[i] == '"') {
                    state = {Mode::String, 0};
                    i += 1;
                } else {
                    i += 1;
                }
                break;
            case Mode::String:
                if (line[i] == '\\') {
                    // Both bytes of an escape are skipped so that `\"` does not close the string.
                    // A backslash at the end of the line moves `i` past the end, and the String
                    // mode carries over to the next line.
                    i += 2;
                } else {
                    if (line[i] == '"') state = {Mode::Code, 0};
                    i += 1;
                }
                break;
            case Mode::RawString:
                // The quote must be followed by as many marks as opened the string: in `r##"`, a
                // `"#` does not close it. With no marks the first quote does.
                if (line[i] == '"' && line.substr(i + 1, state.count) == std::string(state.count, '#')) {
                    // The position has to advance before the state is replaced, since the new
                    // state clears the count.
                    i += 1 + state.count;
                    state = {Mode::Code, 0};
                } else {
                    i += 1;
                }
                break;
            case Mode::BlockComment:
                if (at(i, "/*")) {
                    ++state.count;
                    i += 2;
                } else if (at(i, "*/")) {
                    if (--state.count == 0) state = {Mode::Code, 0};
                    i += 2;
                } else {
                    i += 1;
                }
                break;
        }
    }
    // A column at or past the end of the line is judged by the mode in which the line ends.
    return {.after = state, .column_in_code = in_code.value_or(state.mode == Mode::Code)};
}

void scan_file_silencers(std::string_view file, std::string_view content, std::string_view extension,
                         const SilencerFilter& filter, std::vector<SilencerRecord>& records) {
    const Family family = family_of(extension);
    if (family == Family::None) return;
    const std::vector<std::string_view> lines = split_lines(content);
    std::vector<RustLexState> starts;
    if (family == Family::Rust) {
        RustLexState state;
        for (std::string_view line : lines) {
            // starts[i] is the state before line i. Strings and block comments can span lines, so
            // it can only be found by running from the top of the file. The column argument 0 has
            // no effect here, as only `after` is used.
            starts.push_back(state);
            state = rust_scan_line(line, state, 0).after;
        }
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const LineContext context{.file = file,
                                  .line = lines[index],
                                  .number = static_cast<std::uint32_t>(index + 1),
                                  .snippet = std::string(text::trim(lines[index])),
                                  .filter = filter,
                                  .records = records};
        switch (family) {
            case Family::JavaScript: scan_javascript_line(context); break;
            case Family::Python: scan_python_line(context); break;
            case Family::Shell: scan_shell_line(context); break;
            case Family::Rust:
                detect_nosemgrep(context);
                // A suppression comment can stand on a line of its own, so detect_nosemgrep runs
                // before comment lines are dropped; the attribute and unsafe scans apply to code
                // only.
                if (starts_with(text::trim_start(context.line), "//")) break;
                scan_rust_attributes(context, starts[index]);
                scan_rust_unsafe(context, starts[index], lines, index);
                break;
            case Family::None: break;
        }
    }
}

}  // namespace corv::analyzer::findings
