/*
 * Turns each Makefile in the input into tags, reached marks and dispatch edges, working from its
 * text and its recorded targets. For one file the `.PHONY` names are gathered first, because the
 * case chosen for a target depends on them; the recipes are read after the targets. Recipe reading
 * has three layers: recipe_commands finds the recipe lines and joins continued ones,
 * recipe_text_commands cuts a joined text at its separators, and command_name picks the command
 * word of a piece. The scan works on the text as written: variables are not expanded, so a command
 * given as `$(CC)` yields no name.
 */
#include "passes/semantic/make_semantics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "common/text/split.h"
#include "common/text/unicode.h"

namespace corv::analyzer::semantic {

namespace {

// Shell words that end a recipe command without naming one, and words that
// are passed over before the command word.
constexpr std::array<std::string_view, 9> kEndingKeywords = {"if",   "fi",    "for",   "case",  "done",
                                                             "esac", "while", "until", "select"};
// These words may stand before a command, so the search goes on behind them: `then echo ok` gives
// `echo`, while a piece opened by `if` gives nothing.
constexpr std::array<std::string_view, 6> kSkippedKeywords = {"do", "in", "then", "else", "elif", "time"};
// Compared with whole words, so `{ echo ok` gives `echo`. A bracket glued to its word, as in
// `(cd`, is not passed over and is refused later by its first character.
constexpr std::array<std::string_view, 13> kPunctuation = {"&", "(", ")",  ":",  ";",  "[", "]",
                                                           "{", "}", "[[", "]]", "((", "))"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// ASCII only and independent of the locale, which std::isalnum is not.
bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A leading `NAME=value` word of an environment assignment.
bool is_env_assignment(std::string_view word) {
    // The part before the first `=` must be non-empty and upper case: `CC=gcc` is an assignment,
    // `cc=gcc` is not. command_name yields nothing for the latter, since its command word may not
    // hold a `=`.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(equals),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@'; });
}

// Strips any run of either quote from both ends, matched or not. command_name uses the result only
// to judge the first and last characters; the name itself comes from strip_pair.
std::string_view trim_quotes(std::string_view word) {
    while (!word.empty() && (word.front() == '\'' || word.front() == '"')) word.remove_prefix(1);
    while (!word.empty() && (word.back() == '\'' || word.back() == '"')) word.remove_suffix(1);
    return word;
}

// Takes off one quote at each end, and only as a pair. The size test keeps a lone quote from
// counting as both its own opening and closing one.
std::string_view strip_pair(std::string_view word, char quote) {
    if (word.size() >= 2 && word.front() == quote && word.back() == quote) return word.substr(1, word.size() - 2);
    return word;
}

// The program one simple command runs, without its directory, or nothing when the text names none.
// `first` marks the piece that opens the recipe, where the make prefixes `@`, `-` and `+` may
// stand. `@CC=gcc /usr/bin/tool all` loses its `@`, then the assignment is passed over, and
// `/usr/bin/tool` becomes `tool`.
std::optional<std::string> command_name(std::string_view command, bool first) {
    std::vector<std::string_view> words = text::split_whitespace(command);
    // words.front() is made to view this string below, so it has to live as long as `words` is
    // read.
    std::string stripped;
    if (first && !words.empty()) {
        std::string_view head = words.front();
        while (!head.empty() && (head.front() == '@' || head.front() == '-' || head.front() == '+'))
            head.remove_prefix(1);
        stripped = std::string(head);
        words.front() = stripped;
    }
    // Assignments are passed over before the keywords and not again after them, so `then A=1 tool`
    // gives nothing.
    std::size_t at = 0;
    while (at < words.size() && is_env_assignment(words[at])) ++at;
    while (at < words.size()) {
        // Tested on each turn, so an ending keyword also counts behind a skipped one: `else if
        // test` passes `else` and stops at `if`.
        if (one_of(kEndingKeywords, words[at])) return std::nullopt;
        if (!one_of(kSkippedKeywords, words[at])) break;
        ++at;
    }
    while (at < words.size() && one_of(kPunctuation, words[at])) ++at;
    // The words can run out, as in a piece that is only `CC=gcc` or `done`'s counterpart `do`; the
    // empty word is then refused below. A recipe opening with a lone `@` ends there too, because
    // stripping leaves its first word empty.
    const std::string_view word = at < words.size() ? words[at] : std::string_view{};
    if (word.empty() || word.starts_with('#') || word.starts_with("$(") || word.starts_with("${") ||
        word.find('=') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view bare = trim_quotes(word);
    if (bare.empty()) return std::nullopt;
    const char lead = bare.front();
    // Refuses options, redirections and plain variables, such as `-f`, `>out` and `$CC`.
    if (!(lead == '.' || lead == '/' || lead == '_' || is_ascii_alnum(lead))) return std::nullopt;
    // A word that closes a group or an expansion, such as `build)`, is not taken for a name.
    if (bare.ends_with(')') || bare.ends_with(']') || bare.ends_with('}')) return std::nullopt;
    // Starts again from `word`, so that only paired quotes go: `"tools/gen"` becomes `tools/gen`,
    // then `gen` after the cut at the last slash.
    std::string_view name = strip_pair(strip_pair(word, '"'), '\'');
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return std::string(name);
}

// Removes the whole run of backslashes, then the blanks on both sides, so that joined lines are
// separated by just the one space recipe_commands adds.
std::string_view without_trailing_backslashes(std::string_view text) {
    while (text.ends_with('\\')) text.remove_suffix(1);
    return text::trim(text);
}

// The names listed in `.PHONY` directives anywhere in the file.
std::set<std::string, std::less<>> phony_targets(std::string_view makefile) {
    std::set<std::string, std::less<>> phony;
    const auto take = [&](std::string_view logical) {
        // The comment goes before the directive is looked for, so `# .PHONY: all` lists nothing.
        // With no `#`, find gives npos and substr keeps the whole line.
        logical = text::trim(logical.substr(0, logical.find('#')));
        if (!logical.starts_with(".PHONY:")) return;
        for (std::string_view name : text::split_whitespace(logical.substr(7))) phony.emplace(name);
    };
    std::string buffer;
    for (std::string_view line : text::split_lines(makefile)) {
        std::string_view rest = text::trim_end(line);
        if (rest.ends_with('\\')) {
            while (rest.ends_with('\\')) rest.remove_suffix(1);
            // The space keeps the last name of this line apart from the first of the next:
            // `.PHONY: all \` followed by `clean` lists two names.
            buffer.append(text::trim_end(rest)).append(" ");
            continue;
        }
        buffer.append(rest);
        take(text::trim(buffer));
        buffer.clear();
    }
    // A text whose last line ends in a backslash leaves its directive in the buffer.
    if (!text::trim(buffer).empty()) take(text::trim(buffer));
    return phony;
}

snapshot::IdiomTag phony_tag(std::string_view target) {
    return snapshot::IdiomTag{
        ".PHONY", snapshot::idiom_classifier::PublicEntrypoint{}, snapshot::RuntimeRole::PublicEntrypoint,
        snapshot::IdiomSource::InferredFromCode,
        "Target '" + std::string(target) + "' is listed in a .PHONY directive; operator-invoked make target."};
}

snapshot::IdiomTag internal_tag() {
    return snapshot::IdiomTag{"internal_target", snapshot::idiom_classifier::Custom{"internal_target"},
                              snapshot::RuntimeRole::Internal, snapshot::IdiomSource::InferredFromCode,
                              "Underscore-prefixed Make target, treated as internal helper."};
}

}  // namespace

// Cuts the text at `&&`, `;` and `|` and keeps each name once, in order of first use: `cd src &&
// tool; tool` gives `cd` and `tool`.
std::vector<std::string> recipe_text_commands(std::string_view recipe) {
    std::vector<std::string> names;
    std::size_t start = 0;
    bool first = true;
    // The bound includes the end of the text, where the width stays 0, so that the last piece is
    // examined like the others.
    for (std::size_t at = 0; at <= recipe.size();) {
        std::size_t width = 0;
        if (at < recipe.size()) {
            if (recipe.substr(at, 2) == "&&") {
                width = 2;
            } else if (recipe[at] == ';' || recipe[at] == '|') {
                // `||` is met as two single bars; the empty piece between them names no command.
                width = 1;
            } else {
                ++at;
                continue;
            }
        }
        if (std::optional<std::string> name = command_name(recipe.substr(start, at - start), first)) {
            if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(std::move(*name));
        }
        // Cleared even when the first piece gave no name, since make prefixes are stripped only at
        // the start of the recipe.
        first = false;
        if (at == recipe.size()) break;
        at += width;
        start = at;
    }
    return names;
}

std::vector<std::pair<std::uint32_t, std::string>> recipe_commands(std::string_view makefile) {
    std::vector<std::pair<std::uint32_t, std::string>> commands;
    // True while tab-indented lines belong to a rule. Tab lines met while it is false are ignored.
    bool has_targets = false;
    // A continued recipe being joined, with the line it started on. The edge gets that line, not
    // the one that holds the command.
    struct Pending {
        std::uint32_t line;
        std::string text;
    };
    std::optional<Pending> pending;
    const auto examine = [&](std::string_view recipe, std::uint32_t line) {
        for (std::string& name : recipe_text_commands(recipe)) commands.emplace_back(line, std::move(name));
    };
    std::uint32_t number = 0;
    for (std::string_view line : text::split_lines(makefile)) {
        ++number;
        if (line.empty() || line.front() != '\t') {
            // A line without a leading tab, a blank one included, closes a joined recipe that is
            // still open.
            if (pending) {
                examine(pending->text, pending->line);
                pending.reset();
            }
            const std::string_view code = text::trim(line.substr(0, line.find('#')));
            // Blank and comment lines leave has_targets alone, so a recipe goes on after them.
            if (code.empty()) continue;
            const std::string_view head = text::first_word(code);
            const std::string_view rest = text::trim_start(code.substr(code.find(head) + head.size()));
            // Catches assignments with a blank before the operator, as in `CC := gcc`. In
            // `CC:=gcc` the first word is the whole text, and the colon search below sorts it out.
            if (rest.starts_with(":=") || rest.starts_with("?=") || rest.starts_with("+=") || rest.starts_with("=")) {
                has_targets = false;
                continue;
            }
            std::size_t colon = code.find(':');
            // The colon of `:=` does not end a target list. `CC:=gcc` has no other colon, so it
            // closes the rule instead of opening one.
            while (colon != std::string_view::npos && colon + 1 < code.size() && code[colon + 1] == '=') {
                colon = code.find(':', colon + 1);
            }
            if (colon == std::string_view::npos) {
                has_targets = false;
                continue;
            }
            has_targets = false;
            // A word holding `=` is no target: `A=b:c` has a colon but opens no rule, because
            // `A=b` is the only word before it.
            for (std::string_view word : text::split_whitespace(code.substr(0, colon))) {
                if (word.find('=') == std::string_view::npos) has_targets = true;
            }
            continue;
        }
        if (!has_targets) continue;
        std::string_view body = line;
        while (body.starts_with('\t')) body.remove_prefix(1);
        body = text::trim_end(body);
        // Taken before the backslashes are stripped, as it also decides whether the joined recipe
        // ends here.
        const bool continues = body.ends_with('\\');
        if (!pending) {
            if (!continues) {
                examine(body, number);
            } else {
                pending = Pending{number, std::string(without_trailing_backslashes(body))};
            }
            continue;
        }
        pending->text.append(" ").append(without_trailing_backslashes(body));
        if (!continues) {
            examine(pending->text, pending->line);
            pending.reset();
        }
    }
    // A recipe continued up to the end of the text has no later line to close it.
    if (pending) examine(pending->text, pending->line);
    return commands;
}

Result<void> run_make_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts) {
    for (const snapshot::FileAnalysis& file : input.files) {
        if (file.language != "makefile" && file.language != "make") continue;
        Result<std::string> text = read_semantic_input(input.roots, file.path);
        // A failed read ends the pass; what earlier files added to `facts` stays there.
        if (!text) return text.take_error();
        const auto phony = phony_targets(*text);
        for (const snapshot::ExportSymbol& target : file.exports) {
            if (target.kind == "var") continue;
            const std::string key = symbol_key(file.path, target.name);
            // The order of the cases decides: a `_build` listed in `.PHONY` counts as phony, not
            // as internal, and an underscore name is not looked up in the catalogue. Special
            // targets get a tag at most and are not marked reached here.
            if (target.kind == "special_target") {
                if (const IdiomEntry* entry = lookup_idiom(input.registry, LanguageKind::makefile, target.name)) {
                    add_tag(facts, key, idiom_tag_from_entry(*entry));
                }
            } else if (phony.contains(target.name)) {
                add_tag(facts, key, phony_tag(target.name));
                mark_reached(facts, key, snapshot::reach_reason::PhonyMakeTarget{});
            } else if (target.name.starts_with('_')) {
                // A tag without a reached mark: the underscore alone does not show that anything
                // runs the target.
                add_tag(facts, key, internal_tag());
            } else if (const IdiomEntry* entry = lookup_idiom(input.registry, LanguageKind::makefile, target.name)) {
                add_tag(facts, key, idiom_tag_from_entry(*entry));
                if (entry->runtime_role == snapshot::RuntimeRole::PublicEntrypoint) {
                    mark_reached(facts, key,
                                 snapshot::reach_reason::IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint});
                }
            }
        }
        for (auto& [line, name] : recipe_commands(*text)) {
            facts.dispatch_edges.push_back(snapshot::DispatchEdge{
                file.path, line, snapshot::DispatchKind::RecipeShellCall, std::move(name), std::nullopt});
        }
    }
    return success();
}

}  // namespace corv::analyzer::semantic
