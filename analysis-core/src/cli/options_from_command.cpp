/*
 * Each overload turns one parsed subcommand into a run mode plus the fields that go with it. It
 * starts from the shared global flags, sets the mode, fills the roots so that the list is never
 * empty, and copies the command's own switches; whatever it does not touch keeps the record's
 * default. The find overload also passes its words through `normalize_find_queries`, which yields
 * either one pattern or a term list, not both. No state is kept between calls.
 */
#include "cli/options_from_command.h"

#include "artifacts/analysis_artifacts.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::cli {

namespace {

// `globals.quiet` is not copied here: only the auto and scan overloads take it over, so for the
// other commands the record keeps quiet at false. The output format set here is a starting value
// that the agent feed and the findings overloads replace.
CliOptions from_globals(const GlobalFlags& globals) {
    CliOptions options;
    options.output = globals.json ? output::OutputFormat::Json : output::OutputFormat::Human;
    options.verbose = globals.verbose;
    options.library_mode = globals.library_mode;
    options.python_library = globals.python_library;
    options.color = globals.color;
    options.py_roots = globals.py_roots;
    return options;
}

// Callers rely on the result having at least one entry; the report overload reads the first root
// without a check.
std::vector<std::string> paths_or_current_dir(const std::vector<std::string>& paths) {
    if (paths.empty()) return {"."};
    return paths;
}

// Only an absent path becomes "."; a path that is present is kept as it was given.
std::vector<std::string> one_path_or_current_dir(const std::optional<std::string>& path) {
    return {path.value_or(".")};
}

// Splits at runs of Unicode white space.
std::vector<std::string> split_white_space(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (std::size_t offset = 0; offset < text.size();) {
        // `decode_next` moves `offset` past the character, so its start is saved first; the word
        // then receives the original bytes instead of a re-encoded character.
        std::size_t start = offset;
        char32_t c = text::decode_next(text, offset);
        if (text::is_white_space(c)) {
            // The emptiness test makes a run of white space act as one separator: "a", two spaces,
            // "b" gives two words, with no empty one between.
            if (!current.empty()) words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is collected.
            current.clear();
        } else {
            current.append(text.substr(start, offset - start));
        }
    }
    // The last word has no separator after it when the text ends in a word, so it is stored here.
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

bool has_white_space(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (text::is_white_space(text::decode_next(text, offset))) return true;
    }
    return false;
}

}  // namespace

CliOptions options_from_command(const AutoCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.roots = paths_or_current_dir(command.roots);
    options.full_scan = command.full_scan;
    options.scan_all = command.scan_all;
    options.no_duplicates = command.no_duplicates;
    options.no_dynamic_imports = command.no_dynamic_imports;
    options.quiet = globals.quiet;
    if (command.for_agent_feed) {
        options.mode = mode::ForAi{};
        // Replaces the format chosen from the global json flag: without `agent_json` the feed is
        // Jsonl even when that flag is set.
        options.output = command.agent_json ? output::OutputFormat::Json : output::OutputFormat::Jsonl;
        options.for_ai = true;
        options.agent_json = command.agent_json;
        options.agent_mode = true;
    } else {
        options.mode = mode::Init{};
        options.command_run = true;
    }
    return options;
}

CliOptions options_from_command(const ScanCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::Init{};
    options.roots = paths_or_current_dir(command.roots);
    options.full_scan = command.full_scan;
    options.scan_all = command.scan_all;
    options.quiet = globals.quiet;
    return options;
}

CliOptions options_from_command(const TreeCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::Tree{};
    options.roots = paths_or_current_dir(command.roots);
    options.max_depth = command.depth;
    // The optional carries both the switch and its limit. When it is absent, `summary_limit` stays
    // at the record's default of 5.
    if (command.summary) {
        options.summary = true;
        options.summary_limit = *command.summary;
    }
    options.tree_top = command.top;
    options.loc_threshold = command.loc_threshold.value_or(1000);
    options.show_hidden = command.show_hidden;
    options.find_artifacts = command.find_artifacts;
    options.show_ignored = command.show_ignored;
    options.tree_files = command.files;
    options.tree_match = command.match_pattern;
    return options;
}

CliOptions options_from_command(const SliceCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::Slice{};
    options.roots = one_path_or_current_dir(command.root);
    options.slice_target = command.target;
    options.consumers = command.consumers;
    options.rescan = command.rescan;
    return options;
}

CliOptions options_from_command(const FindCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::Find{};
    options.roots = {"."};
    // Precedence is symbol, then similar, then impact. If none is given the result is empty and
    // the plain query words decide.
    const std::optional<std::string>& explicit_pattern =
        command.symbol ? command.symbol : command.similar ? command.similar : command.impact;
    // Also writes `find_queries` and `find_query_mode` through its reference parameters. The three
    // explicit options are copied separately below, so one that lost the precedence choice still
    // reaches the record.
    options.search_query =
        normalize_find_queries(explicit_pattern, command, options.find_queries, options.find_query_mode);
    options.symbol = command.symbol;
    options.impact = command.impact;
    options.similar = command.similar;
    options.dead_only = command.dead;
    options.exported_only = command.exported;
    options.find_lang = command.lang;
    options.find_limit = command.limit;
    return options;
}

CliOptions options_from_command(const FindingsCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    if (command.summary) {
        options.mode = mode::FindingsSummary{};
    } else {
        options.mode = mode::Findings{};
    }
    options.roots = paths_or_current_dir(command.roots);
    // Findings and their summary are Json whether or not the global json flag was given.
    options.output = output::OutputFormat::Json;
    return options;
}

CliOptions options_from_command(const InfoCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::Init{};
    options.roots = one_path_or_current_dir(command.path);
    return options;
}

CliOptions options_from_command(const ReportCommand& command, const GlobalFlags& globals) {
    CliOptions options = from_globals(globals);
    options.mode = mode::AnalyzeImports{};
    options.command_run = true;
    // Has to precede the default report path below, which is derived from `options.roots.front()`.
    options.roots = paths_or_current_dir(command.paths);
    // Without --output the report goes next to the first root's artifacts.
    options.html_report = command.output ? *command.output
                                         : paths::from_native(analyzer::artifact_dir_for_root(options.roots.front()) /
                                                              "report.html");
    options.serve = command.serve;
    options.port = command.port;
    options.editor = command.editor;
    return options;
}

// Explicit pattern "x" returns "x" whatever the words are. The single query "foo bar" returns
// nothing, with terms foo and bar in AllTerms mode; the two queries "foo" and "bar" give the same
// terms in Split mode, or the pattern "foo|bar" with `or_mode`.
std::optional<std::string> normalize_find_queries(const std::optional<std::string>& explicit_pattern,
                                                  const FindCommand& command, std::vector<std::string>& terms,
                                                  FindQueryMode& mode) {
    // Both outputs are reset before the first return, so an early exit leaves no terms from the
    // caller behind and the mode at Single.
    terms.clear();
    mode = FindQueryMode::Single;
    if (explicit_pattern) return explicit_pattern;
    const std::vector<std::string>& queries = command.queries;
    if (queries.empty()) return std::nullopt;
    if (queries.size() == 1) {
        std::string trimmed(text::trim(queries.front()));
        // A "|" keeps the query whole, so "foo | bar" stays one pattern despite its spaces.
        if (!has_white_space(trimmed) || trimmed.find('|') != std::string::npos) return trimmed;
        std::vector<std::string> words = split_white_space(trimmed);
        // Guarantees that AllTerms comes with at least two terms.
        if (words.size() < 2) return trimmed;
        terms = std::move(words);
        mode = FindQueryMode::AllTerms;
        return std::nullopt;
    }
    if (command.or_mode) {
        std::string joined;
        for (const std::string& query : queries) {
            // Tests the text built so far, not the position: an empty leading query adds no bar,
            // whereas an empty one after "a" gives "a|".
            if (!joined.empty()) joined += '|';
            joined += query;
        }
        return joined;
    }
    // Each query is kept as typed here, inner white space included; only the single-query case
    // trims and splits.
    terms = queries;
    mode = FindQueryMode::Split;
    return std::nullopt;
}

}  // namespace corv::cli
