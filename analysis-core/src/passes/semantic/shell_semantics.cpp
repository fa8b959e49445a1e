/*
 * Turns shell scripts into dispatch edges, reached symbols and environment contracts. Each script
 * is cleaned by clean_shell_text, and the scans for case branches, sourced files and variables all
 * work on that cleaned text, whose line numbers equal the script's. SourceTargets resolves a
 * sourced word to scanned files and is built when the first usable source line turns up. Once the
 * scripts are walked, dispatch edges are joined with exported function names, and the roles of the
 * collected tags then supply reasons for keys that have none.
 */
#include "passes/semantic/shell_semantics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "common/paths/paths.h"
#include "common/regex/regex.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "passes/semantic/prepared_inputs.h"
#include "support/project_files.h"

namespace corv::analyzer::semantic {

namespace {

namespace fs = std::filesystem;
using regex::Regex;

// Group 1 holds the dash of "<<-"; groups 2, 3 and 4 hold a single-quoted, a double-quoted and a
// bare or backslash-escaped delimiter, of which one takes part in a match. "<<-'EOF'" gives "-" in
// group 1 and "EOF" in group 2.
const Regex& heredoc_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(<<(-?)\s*(?:'([^']+)'|"([^"]+)"|\\?([A-Za-z_][A-Za-z0-9_]*)))re",
                                "valid shell heredoc regex");
}
const Regex& case_head_pattern() { return CORV_STATIC_REGEX_AS(R"re((?m)^\s*case\b)re", "valid shell case regex"); }
const Regex& esac_pattern() { return CORV_STATIC_REGEX_AS(R"re((?m)^\s*esac\b)re", "valid shell esac regex"); }
// Group 1 is the text before the first ")", group 2 the rest of the line: "start) run_it ;;" gives
// "start" and "run_it ;;". A line that has a "(" before its first ")" does not match, which keeps
// out function heads such as "run() {".
const Regex& branch_head_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^\s*([^()\s][^()]*?)\)\s*(.*)$)re", "valid shell case branch regex");
}
const Regex& assignment_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^\s*[A-Za-z_][A-Za-z0-9_]*\s*=)re", "valid shell assignment regex");
}
const Regex& ident_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^\s*([A-Za-z_][A-Za-z0-9_]*))re", "valid shell ident regex");
}
// White space is required after the dot, so running "./build.sh" is not taken for sourcing a file.
const Regex& source_head_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(^\s*(?:source|\.)\s+(.+?)\s*$)re", "valid shell source regex");
}
const Regex& dollar_paren_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(\$\([^)]*\))re", "valid shell command substitution regex");
}
const Regex& dollar_brace_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(\$\{[^}]*\})re", "valid shell parameter expansion regex");
}
const Regex& bare_var_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(\$[A-Za-z_][A-Za-z0-9_]*|\$[0-9]+|\$[*@#?!$-])re", "valid shell variable regex");
}
// The word boundary rejects names that go on in lower case: "$Home" matches nothing, while
// "${HOME:-/tmp}" gives "HOME".
const Regex& env_var_pattern() {
    return CORV_STATIC_REGEX_AS(R"re(\$\{?([A-Z_][A-Z0-9_]*)\b)re", "valid shell env var regex");
}

// Command words that never name a dispatch target.
constexpr std::array<std::string_view, 16> kCaseSkipWords = {
    ":",     "set",   "exit",   "echo",   "true",   "shift",   "unset",    "local",
    "break", "false", "export", "return", "printf", "declare", "readonly", "continue"};

bool ends_in_white_space(std::string_view text) {
    if (text.empty()) return false;
    // Steps back over UTF-8 continuation bytes (those of the form 10xxxxxx) to the first byte of
    // the last character, so that a multi-byte character is decoded whole and not from its middle.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return text::is_white_space(text::decode_next(text, start));
}

// The line without its comment: a "#" outside quotes starts one when it opens
// a word (so "$#", "${#x}" and "a#b" stay).
std::string strip_shell_comment(std::string_view line) {
    std::string out;
    bool single = false;
    bool dbl = false;
    bool escaped = false;
    for (char c : line) {
        // The character after a backslash is copied without being examined, so an escaped quote
        // does not toggle the quote state and an escaped "#" starts no comment. Inside single
        // quotes the backslash is an ordinary character, as in the shell, and does not set this
        // flag.
        if (escaped) {
            out += c;
            escaped = false;
            continue;
        }
        if (c == '\'' && !dbl) {
            single = !single;
        } else if (c == '"' && !single) {
            dbl = !dbl;
        } else if (c == '\\' && !single) {
            escaped = true;
        } else if (c == '#' && !single && !dbl && (out.empty() || ends_in_white_space(out))) {
            // At this point out holds everything before the "#", so its last character tells
            // whether a word begins here: "echo hi # note" gives "echo hi ", while "a#b" passes
            // through whole.
            break;
        }
        out += c;
    }
    return out;
}

// The substring tests here and below only skip lines a pattern cannot match.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool opens_case(std::string_view line) {
    return contains(line, " in") && contains(line, "case") && case_head_pattern().is_match(line);
}

// Adds at most one call for a branch: the first command whose leading word is neither an
// assignment nor one of kCaseSkipWords. For "shift; start_all ;;" the segment "shift" is skipped
// and "start_all" is recorded under the given line.
void add_case_body_call(std::string_view body, std::uint32_t line,
                        std::vector<std::pair<std::uint32_t, std::string>>& calls) {
    std::size_t start = 0;
    // The loop also runs once with at equal to the size, which closes the last segment when no
    // separator follows it; "start_all" alone is recorded that way.
    for (std::size_t at = 0; at <= body.size();) {
        std::size_t width = 0;
        if (at == body.size()) {
            width = 0;
        } else if (body.substr(at, 2) == "&&" || body.substr(at, 2) == "||" || body.substr(at, 2) == ";;") {
            // Two-character separators are tested before the single ";", so ";;" is consumed as
            // one.
            width = 2;
        } else if (body[at] == ';') {
            width = 1;
        } else {
            ++at;
            continue;
        }
        const std::string_view segment = text::trim(body.substr(start, at - start));
        if (!segment.empty() && !assignment_pattern().is_match(segment)) {
            if (std::optional<regex::Captures> ident = ident_pattern().captures(segment)) {
                const std::string_view word = ident->str(1);
                if (std::find(kCaseSkipWords.begin(), kCaseSkipWords.end(), word) == kCaseSkipWords.end()) {
                    calls.emplace_back(line, std::string(word));
                    return;
                }
            }
        }
        if (at == body.size()) break;
        at += width;
        start = at;
    }
}

// Canonical forms of recorded paths, each resolved at most once per pass. A
// path that lexically leaves the scanned roots is not probed at all.
class CanonicalPaths {
public:
    explicit CanonicalPaths(const ScannedRoots& roots) : roots_(roots) {}
    const std::optional<std::string>& of(const std::string& recorded) {
        // The entry is inserted empty before any check. Each early return below therefore leaves
        // an empty result in the cache, and a path that was refused or could not be resolved is
        // not tried again.
        auto [it, added] = cache_.try_emplace(recorded);
        if (!added) return it->second;
        // Normalising first folds inner ".." parts, so the test below sees where the path really
        // leads: "lib/../../x.sh" becomes "../x.sh" and is refused, while "bin/../lib/a.sh"
        // becomes "lib/a.sh" and goes on.
        fs::path located = fs::path(paths::to_native(recorded)).lexically_normal();
        if (located.is_absolute()) {
            if (!lexically_inside_roots(located)) return it->second;
        } else {
            if (!located.empty() && *located.begin() == "..") return it->second;
            // When no root is found for the recorded path it stays relative, and fs::canonical
            // then resolves it against the working directory.
            if (const fs::path* root = recorded_root_of(roots_.roots, recorded)) located = *root / located;
        }
        // With an error code, a missing or unreadable file leaves the entry empty instead of
        // throwing.
        std::error_code error;
        fs::path canonical = fs::canonical(located, error);
        if (!error) it->second = canonical.native();
        return it->second;
    }

private:
    // Accepts a path under either form of the roots, because a root reached through a symbolic
    // link has a canonical form that differs from the one given.
    bool lexically_inside_roots(const fs::path& path) const {
        const auto under = [&](const fs::path& root) {
            return paths::starts_with(path.native(), fs::absolute(root).lexically_normal().native());
        };
        return std::any_of(roots_.roots.begin(), roots_.roots.end(), under) ||
               std::any_of(roots_.canonical.begin(), roots_.canonical.end(), under);
    }

    const ScannedRoots& roots_;
    // References returned by of() stay valid while later calls add entries, since unordered_map
    // does not move its elements on a rehash. SourceTargets::matches relies on this: it holds one
    // such reference while build_canonical_index fills the cache.
    std::unordered_map<std::string, std::optional<std::string>> cache_;
};

// The scan's files by the keys the sourced-file tests compare, built once.
class SourceTargets {
public:
    // The indexes store positions in files, and both arguments are kept by reference, so the
    // vector must stay alive and unchanged as long as this object is used.
    SourceTargets(const std::vector<snapshot::FileAnalysis>& files, const ScannedRoots& roots)
        : files_(files), canonical_(roots) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            by_path_[files[i].path].push_back(i);
            by_normal_path_[paths::normalize(files[i].path)].push_back(i);
            if (auto name = paths::file_name(files[i].path); name && !name->empty())
                by_name_[std::string(*name)].push_back(i);
        }
    }

    // The files a candidate names from `script` (itself excluded), in record order.
    std::vector<std::size_t> matches(const snapshot::FileAnalysis& script, const std::string& candidate) {
        // A file found under several keys is kept once, and the set's ascending order is the order
        // of the records.
        std::set<std::size_t> found;
        const auto take = [&](const auto& index, const std::string& key) {
            if (auto it = index.find(key); it != index.end()) found.insert(it->second.begin(), it->second.end());
        };
        take(by_path_, candidate);
        // The candidate is read relative to the script's own directory: from "bin/run.sh",
        // "../lib/a.sh" becomes "bin/../lib/a.sh" and is looked up as "lib/a.sh".
        const std::string joined = paths::join(paths::parent(script.path).value_or(""), candidate);
        take(by_normal_path_, paths::normalize(joined));
        // The canonical index is needed just when the sourced path itself resolves on disk;
        // otherwise the cost of resolving every scanned file is not paid.
        if (const std::optional<std::string>& canonical = canonical_.of(joined)) {
            build_canonical_index();
            take(by_canonical_, *canonical);
        }
        // The file name alone also counts, even when an earlier lookup has found something.
        // "/lib/a.sh", left over from "$(dirname "$0")/lib/a.sh", thus finds the scanned files
        // named "a.sh" in whatever directory they lie.
        if (auto name = paths::file_name(candidate); name && !name->empty()) take(by_name_, std::string(*name));
        std::vector<std::size_t> ordered;
        for (std::size_t i : found) {
            if (files_[i].path != script.path) ordered.push_back(i);
        }
        return ordered;
    }

private:
    void build_canonical_index() {
        if (canonical_built_) return;
        canonical_built_ = true;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (const std::optional<std::string>& canonical = canonical_.of(files_[i].path)) {
                by_canonical_[*canonical].push_back(i);
            }
        }
    }

    using Index = std::unordered_map<std::string, std::vector<std::size_t>>;
    const std::vector<snapshot::FileAnalysis>& files_;
    CanonicalPaths canonical_;
    Index by_path_, by_normal_path_, by_name_, by_canonical_;
    bool canonical_built_ = false;
};

bool is_quote(char c) { return c == '\'' || c == '"'; }

}  // namespace

std::string clean_shell_text(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    std::optional<std::string> delimiter;  // set inside a heredoc
    bool strip_tabs = false;
    for (std::string_view line : text::split_lines(text)) {
        if (delimiter) {
            // Under "<<-" the terminator may be indented with tabs, so leading tabs are dropped
            // before the comparison; with plain "<<" they count as text and the heredoc goes on.
            std::string_view rest = line;
            if (strip_tabs) {
                while (rest.starts_with('\t')) rest.remove_prefix(1);
            }
            if (text::trim_end(rest) == *delimiter) delimiter.reset();
            // Body lines and the terminator each leave one empty line, which is what keeps the
            // line numbers of later edges right.
            cleaned += '\n';
            continue;
        }
        std::string code = strip_shell_comment(line);
        std::optional<regex::Captures> heredoc;
        // The search runs on the line after its comment is removed, so a "<<" in a comment opens
        // no heredoc.
        if (contains(code, "<<")) heredoc = heredoc_pattern().captures(code);
        if (heredoc) {
            for (std::size_t group : {2, 3, 4}) {
                if (heredoc->get(group)) delimiter = std::string(heredoc->str(group));
            }
            strip_tabs = heredoc->str(1) == "-";
            // Everything from the "<<" on is cut: "cat <<EOF" leaves "cat ".
            code.resize(heredoc->whole().start);
        }
        cleaned += code;
        cleaned += '\n';
    }
    return cleaned;
}

std::vector<std::pair<std::uint32_t, std::string>> case_branch_calls(std::string_view cleaned) {
    const std::vector<std::string_view> lines = text::split_lines(cleaned);
    std::vector<std::pair<std::uint32_t, std::string>> calls;
    for (std::size_t open = 0; open < lines.size(); ++open) {
        if (!opens_case(lines[open])) continue;
        std::size_t close = open + 1;
        for (int depth = 1; close < lines.size(); ++close) {
            if (opens_case(lines[close])) {
                ++depth;
            } else if (contains(lines[close], "esac") && esac_pattern().is_match(lines[close]) && --depth == 0) {
                break;
            }
        }
        for (std::size_t i = open + 1; i < close && i < lines.size(); ++i) {
            std::optional<regex::Captures> branch = branch_head_pattern().captures(lines[i]);
            // The command is taken from the pattern's own line; a lone "start)" has an empty body
            // and adds nothing.
            if (!branch) continue;
            const std::string_view pattern = text::trim(branch->str(1));
            const std::string_view body = text::trim(branch->str(2));
            if (pattern.starts_with('(') || pattern.starts_with('{') || body.empty() || body.starts_with('(') ||
                body.starts_with('{')) {
                continue;
            }
            add_case_body_call(body, static_cast<std::uint32_t>(i + 1), calls);
        }
        // Branches of nested cases were covered by the loop above, so jumping to the closing esac
        // keeps them from being recorded a second time.
        open = close;
    }
    return calls;
}

// Blanks and ";" end the word just outside quotes and outside "$(...)". For the argument
// "$(dirname "$0")/lib/a.sh" in double quotes, the opening quote sets dbl, "$(" raises depth to 1,
// the quotes around $0 are ignored at that depth, and ")" brings it back to 0. The final quote
// then closes the word, and the outer pair is removed.
std::string first_source_word(std::string_view argument) {
    std::size_t at = 0;
    while (at < argument.size() && (argument[at] == ' ' || argument[at] == '\t')) ++at;
    std::string word;
    bool single = false;
    bool dbl = false;
    bool after_dollar = false;
    int depth = 0;
    for (; at < argument.size(); ++at) {
        const char c = argument[at];
        if (!single && !dbl && depth == 0 && (c == ' ' || c == '\t' || c == ';')) break;
        // The flag covers just the character right after a "$", so a "(" opens a substitution in
        // "$(" or within one already open.
        const bool was_dollar = after_dollar;
        after_dollar = false;
        if (c == '\\' && !single) {
            // Both the backslash and the character after it are kept, so an escaped blank does not
            // split the word.
            word += c;
            if (at + 1 < argument.size()) word += argument[++at];
            continue;
        }
        if (c == '\'' && !dbl) {
            single = !single;
            depth = 0;
        } else if (c == '"' && !single && depth == 0) {
            dbl = !dbl;
        } else if (!single && c == '(' && (depth > 0 || was_dollar)) {
            ++depth;
        } else if (!single && c == ')' && depth > 0) {
            --depth;
        } else if (c == '$' && !single) {
            after_dollar = true;
        }
        word += c;
    }
    if (word.size() >= 2 && is_quote(word.front()) && word.front() == word.back())
        word = word.substr(1, word.size() - 2);
    // These name directories, not a script; the empty result makes the caller skip the line.
    if (word == "." || word == "..") return {};
    return word;
}

// Whole substitutions go first, so that nothing of their inner text is left behind as part of the
// path. "${ROOT}/lib/a.sh" gives "/lib/a.sh", and a word that is just "$1" gives an empty
// candidate, which the caller skips.
std::string source_candidate(std::string_view word) {
    std::string text = dollar_paren_pattern().replace_all(word, "");
    text = dollar_brace_pattern().replace_all(text, "");
    text = bare_var_pattern().replace_all(text, "");
    std::string_view candidate = text::trim(text);
    while (!candidate.empty() && is_quote(candidate.front())) candidate.remove_prefix(1);
    while (!candidate.empty() && is_quote(candidate.back())) candidate.remove_suffix(1);
    return std::string(candidate);
}

Result<void> run_shell_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts) {
    std::optional<SourceTargets> targets;
    const auto is_shell = [](const snapshot::FileAnalysis& file) { return file.language == "shell"; };
    const auto use = [&](const snapshot::FileAnalysis& file, PreparedInput<std::string> prepared) -> Result<void> {
        // Tagging needs just the recorded exports, so it comes before the checks on the text and
        // also happens for a script whose text could not be prepared.
        tag_exports_from_registry(facts, input.registry, LanguageKind::shell, file);
        if (!prepared) return prepared.take_error();
        // An error is passed on to the walk, whereas a file without text is skipped and counts as
        // success.
        if (!*prepared) return success();
        const std::string& cleaned = **prepared;

        for (auto& [line, word] : case_branch_calls(cleaned)) {
            // A branch knows the name it calls but not the file that defines it, so the handler's
            // file stays empty; the join after the walk works by name.
            facts.dispatch_edges.push_back(snapshot::DispatchEdge{
                file.path, line, snapshot::DispatchKind::CaseStatement, std::move(word), std::nullopt});
        }

        for (std::string_view line : text::split_lines(cleaned)) {
            const std::string_view code = text::trim_start(line);
            if (!code.starts_with("source") && !code.starts_with('.')) continue;
            std::optional<regex::Captures> source = source_head_pattern().captures(line);
            if (!source) continue;
            const std::string word = first_source_word(text::trim(source->str(1)));
            if (word.empty()) continue;
            const std::string candidate = source_candidate(word);
            if (candidate.empty()) continue;
            if (!targets) targets.emplace(input.files, input.roots);
            for (std::size_t target : targets->matches(file, candidate)) {
                const snapshot::FileAnalysis& sourced = input.files[target];
                for (const snapshot::ExportSymbol& symbol : sourced.exports) {
                    // Sourcing reaches every export of the sourced file, called or not. With
                    // several sourcing scripts, the reason names the last one processed.
                    mark_reached(facts, symbol_key(sourced.path, symbol.name),
                                 snapshot::reach_reason::SourceInclude{file.path});
                }
            }
        }

        // The set merges repeated reads, so a script reports each variable once, in name order.
        std::set<std::string> names;
        for (const regex::Captures& read : env_var_pattern().captures_all(cleaned)) names.emplace(read.str(1));
        for (const std::string& name : names) merge_env_read(facts, name, file.path, std::nullopt);
        return success();
    };
    if (Result<void> walked = for_each_prepared_input<std::string>(
            input.files, input.roots, is_shell,
            [](const snapshot::FileAnalysis&, std::string_view text) { return clean_shell_text(text); }, use);
        !walked) {
        return walked;
    }

    // Handlers: a case edge reaches the function of that name in every script.
    std::unordered_map<std::string_view, std::vector<const snapshot::FileAnalysis*>> scripts_by_export;
    for (const snapshot::FileAnalysis& file : input.files) {
        if (file.language != "shell") continue;
        std::set<std::string_view> seen;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            // The keys are views of the export names in input.files. A name exported twice by one
            // file lists that file once.
            if (seen.insert(symbol.name).second) scripts_by_export[symbol.name].push_back(&file);
        }
    }
    const std::vector<snapshot::DispatchEdge> edges = facts.dispatch_edges;
    // Edges are not filtered by kind, so those already in the facts before this pass are joined by
    // name as well; the reason therefore takes the kind from the edge. It replaces a SourceInclude
    // reason set during the walk.
    for (const snapshot::DispatchEdge& edge : edges) {
        const auto scripts = scripts_by_export.find(edge.handler_symbol);
        if (scripts == scripts_by_export.end()) continue;
        for (const snapshot::FileAnalysis* script : scripts->second) {
            mark_reached(facts, symbol_key(script->path, edge.handler_symbol),
                         snapshot::reach_reason::DispatchHandler{edge.from_file, edge.dispatch_kind});
        }
    }
    // Comes after the walk, because the tags of the shell exports must be in place first. Keys
    // reached by sourcing or by a case edge keep that reason.
    reach_by_runtime_roles(facts);
    return success();
}

}  // namespace corv::analyzer::semantic
