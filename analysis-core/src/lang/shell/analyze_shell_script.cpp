/*
 * Scans a shell script line by line, in three passes that each fill one member of the record:
 * imports, exports and local uses. Each pass first cuts the comment off the line. Commands come
 * from four sources: command substitutions, trap handlers, the pieces between separators, and the
 * completion specs, which are searched in the whole text at the end. They all go through
 * record_shell_command, which keeps keywords and repeats out of the list.
 */
#include "lang/shell/analyze_shell_script.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "snapshot/new_file_analysis.h"
#include "common/text/lines.h"
#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/plain_records.h"
#include "lang/shell/command_words.h"
#include "lang/shell/comments.h"
#include "lang/shell/completion_specs.h"
#include "lang/shell/patterns.h"

namespace corv::lang::shell {

namespace {

// Words that put the command proper after them.
constexpr std::array<std::string_view, 12> kPrefixWords = {"if",   "do",    "then",  "elif",   "else",    "time",
                                                           "exec", "while", "until", "coproc", "command", "builtin"};

// For `. "./lib.sh" # helpers` the comment goes first, then the pattern yields ./lib.sh without
// its quotes. A path already imported keeps the line of its first appearance.
void add_source(std::vector<snapshot::ImportEntry>& imports, std::string_view line, std::uint64_t number) {
    std::string_view rest = text::trim(without_comment(line));
    if (rest.empty()) return;
    std::optional<regex::Captures> source = shell_source().captures(rest);
    if (!source) return;
    std::string_view path = text::trim(source->str(1));
    if (path.empty() || path == "." || path == ".." || has_import(imports, path)) return;
    imports.push_back(plain_import(path, number));
}

void add_definitions(std::vector<snapshot::ExportSymbol>& exports, std::string_view line, std::uint64_t number) {
    std::string_view rest = without_comment(line);
    if (std::optional<regex::Captures> function = shell_function().captures(rest)) {
        // Only one alternative of the pattern can match, so group 1 is unset for the "name()" form
        // and group 2 holds the name.
        std::string_view name = function->get(1) ? function->str(1) : function->str(2);
        if (!name.empty()) add_export_once(exports, name, "function", number);
    }
    if (std::optional<regex::Captures> exported = shell_export().captures(rest)) {
        add_export_once(exports, exported->str(1), "env", number);
    }
}

// The identifier at the very start of `text`, or "".
std::string_view leading_identifier(std::string_view text) {
    std::optional<regex::Match> word = shell_identifier().find(text);
    return word && word->start == 0 ? word->text : std::string_view{};
}

// The offset of the first white-space character at or after `from`, or npos. It decodes whole
// UTF-8 characters, so Unicode white space counts too.
std::size_t find_white_space(std::string_view text, std::size_t from) {
    std::size_t offset = from;
    while (offset < text.size()) {
        // decode_next moves `offset` past the character, so its start has to be kept beforehand.
        std::size_t at = offset;
        if (text::is_white_space(text::decode_next(text, offset))) return at;
    }
    return std::string_view::npos;
}

// Blanks are skipped, and `any` makes an empty or blank-only text fail, so a piece that begins
// with "=" does not count as an assignment.
bool is_assigned_name(std::string_view name) {
    bool any = false;
    for (char c : name) {
        if (c == ' ') continue;
        bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word_char) return false;
        any = true;
    }
    return any;
}

// Records the command of one piece between "&", ";" and "|": its first word
// after prefix words and leading variable assignments.
void record_piece(std::string_view piece, std::vector<std::string>& commands) {
    std::string_view rest = text::trim_start(piece);
    // For "then exec server" this drops "then" and "exec" and leaves "server". When no identifier
    // leads the rest, the word is empty, matches no prefix word and ends the loop.
    for (std::string_view word = leading_identifier(rest); text::is_one_of(word, kPrefixWords);
         word = leading_identifier(rest)) {
        rest = text::trim_start(rest.substr(word.size()));
    }
    if (rest.empty()) return;
    if (std::size_t paren = rest.find(')'); paren != std::string_view::npos) {
        // A case branch such as "start) run_server".
        for (const regex::Match& word : shell_identifier().find_all(rest.substr(paren + 1))) {
            record_shell_command(word.text, commands);
        }
        return;
    }
    // Each turn drops one leading assignment: "A=1 B=2 run" becomes "B=2 run", then "run", which
    // has no "=" and leaves the loop.
    while (true) {
        rest = text::trim_start(rest);
        std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos || !is_assigned_name(rest.substr(0, equals))) break;
        std::size_t space = find_white_space(rest, equals + 1);
        if (space == std::string_view::npos) return;  // only assignments
        rest = rest.substr(space);
    }
    // The search is not tied to the start, so "./deploy" records "deploy".
    if (std::optional<regex::Match> word = shell_identifier().find(rest)) record_shell_command(word->text, commands);
}

// Expects a line without leading blanks, as record_commands passes it. In "trap 'cleanup' EXIT"
// the first word after "trap" is the handler, and stripping its quotes leaves "cleanup".
void record_trap_handler(std::string_view line, std::vector<std::string>& commands) {
    if (!line.starts_with("trap ")) return;
    std::vector<std::string_view> words = text::split_whitespace(line.substr(5));
    if (words.empty()) return;
    std::string_view handler = words.front();
    while (!handler.empty() && (handler.front() == '"' || handler.front() == '\'')) handler.remove_prefix(1);
    while (!handler.empty() && (handler.back() == '"' || handler.back() == '\'')) handler.remove_suffix(1);
    std::optional<regex::Match> name = shell_identifier().find(handler);
    // The identifier must cover the whole handler, so "-" or a path such as "./x" is not recorded
    // here.
    if (name && name->start == 0 && name->end == handler.size()) record_shell_command(handler, commands);
}

void record_commands(std::string_view line, std::vector<std::string>& commands) {
    std::string_view rest = text::trim(without_comment(line));
    if (rest.empty() || shell_function().is_match(rest)) return;
    // This pass is needed for lines like "x=$(date)": record_piece looks only behind the ")" there
    // and finds nothing, so "date" comes from here.
    for (const regex::Captures& substitution : shell_command_substitution().captures_all(rest)) {
        record_shell_command(substitution.str(1), commands);
    }
    record_trap_handler(rest, commands);
    std::size_t start = 0;
    // "<=" lets an empty last piece through, and the step to end + 1 then passes the size and ends
    // the loop. The two bytes of "&&" or "||" enclose an empty piece, which is skipped.
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("&;|", start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view piece = text::trim(rest.substr(start, end - start));
        if (!piece.empty()) record_piece(piece, commands);
        start = end + 1;
    }
}

}  // namespace

snapshot::FileAnalysis analyze_shell_script(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) { add_source(record.imports, line, number); });
    text::for_each_line(text,
                        [&](std::string_view line, std::uint64_t number) { add_definitions(record.exports, line, number); });
    text::for_each_line(text, [&](std::string_view line, std::uint64_t) { record_commands(line, record.local_uses); });
    std::vector<std::string> completions;
    collect_completion_functions(text, completions);
    // The collector keeps duplicates, so the names are filtered here rather than appended
    // directly.
    for (const std::string& name : completions) record_shell_command(name, record.local_uses);
    return record;
}

}  // namespace corv::lang::shell
