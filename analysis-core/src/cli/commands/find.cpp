/*
 * Answers a symbol query from a project's snapshot, with one term or several. The query is checked
 * first, then the snapshot is loaded or refreshed, its texts are read, and each term is searched
 * against the same sources. A single query prints its result directly. Several terms are collected
 * as TermResult entries and combined by file, either as files shared by at least two terms (split)
 * or as files common to all terms (AND). Large data is handed to memory::leave_to_exit once the
 * output is written.
 */
#include "cli/commands/find.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/commands/snapshot_frame.h"
#include "cli/scan_config_from_options.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "query/search/search_bound.h"
#include "query/search/search_render.h"
#include "query/search/snapshot_texts.h"
#include "query/search/symbol_search.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace search = query::search;

namespace {

Error invalid_input(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// Returns the error for a query that does not fit its mode, or nothing when it does. Later code
// relies on this: run_find_command dereferences search_query in Single mode, and intersection_of
// takes the first entry without a test.
std::optional<Error> check_query(const CliOptions& options) {
    switch (options.find_query_mode) {
        case FindQueryMode::Single:
            if (!options.search_query) return invalid_input("find requires a query, e.g.: corv find MySymbol");
            break;
        case FindQueryMode::AllTerms:
            if (options.find_queries.size() < 2) {
                return invalid_input("find (AND-mode) requires 2+ terms, e.g.: corv find \"Foo Bar\"");
            }
            break;
        case FindQueryMode::Split:
            if (options.find_queries.empty()) {
                return invalid_input("find (split-mode) requires 2+ query terms, e.g.: corv find Foo Bar");
            }
            break;
    }
    return std::nullopt;
}

// The snapshot of the project root through the freshness test every query
// takes (the reuse fence allowed); a rescan is quiet. Notices go to stderr.
Result<snapshot::Snapshot> find_snapshot(const CliOptions& options, const std::vector<fs::path>& roots) {
    // The options already carry the first root's scan settings.
    const session::Rescan rescan{[&options](const std::string&) { return scan_config_from_options(options); },
                                 {.quiet = true}};
    // The policy and the rescan settings both come from the options, so verbose affects the
    // notices while a rescan itself stays quiet.
    const session::SessionPolicy policy{.allow_fence = true, .verbose = options.verbose};
    return session::load_or_refresh_snapshot(roots, policy, rescan,
                                             [](const std::string& line) { platform::write_stderr(line); });
}

search::SectionFilters filters_of(const CliOptions& options) {
    return {.symbol_only = options.symbol_only, .dead_only = options.dead_only, .semantic_only = options.semantic_only};
}

// The paths a result touches under the filters (pseudo-paths of similar
// names included as they are).
std::set<std::string> collect_result_files(const search::SymbolSearchResults& result, const search::SectionFilters& filters) {
    // Each switch shuts out the other sections, so one switch leaves just its own files and no
    // switch leaves all of them. With two switches set, every block is skipped and the set is
    // empty.
    std::set<std::string> files;
    if (!filters.dead_only && !filters.semantic_only) {
        for (const auto& file : result.symbol_matches.files) files.insert(file.file);
        for (const auto& match : result.param_matches) files.insert(match.file);
        for (const auto& match : result.suppression_matches) files.insert(match.file);
        for (const auto& match : result.cross_matches) files.insert(match.file);
    }
    if (!filters.symbol_only && !filters.dead_only) {
        for (const auto& match : result.semantic_matches) files.insert(match.file);
    }
    // Dead exports carry their paths in the status itself, not in a list of matches.
    if (!filters.symbol_only && !filters.semantic_only) {
        files.insert(result.dead_status.dead_in_files.begin(), result.dead_status.dead_in_files.end());
    }
    return files;
}

// What one term found, with its files already reduced by the filters. Both combining functions
// work on files alone and need not know the filters.
struct TermResult {
    std::string term;
    search::SymbolSearchResults result;
    std::set<std::string> files;
};

struct CrossFile {
    std::string file;
    std::vector<std::string> terms;
};

// Turns the lists of files per term into terms per file. If Foo is found in a.cpp and b.cpp and
// Bar in b.cpp, only b.cpp remains, with the terms Bar and Foo in sorted order.
std::vector<CrossFile> cross_files_of(const std::vector<TermResult>& entries) {
    std::map<std::string, std::set<std::string>> terms_by_file;
    for (const TermResult& entry : entries) {
        for (const std::string& file : entry.files) terms_by_file[file].insert(entry.term);
    }
    std::vector<CrossFile> cross;
    for (auto& [file, terms] : terms_by_file) {
        // The terms are a set, so the same term given twice counts once and cannot make a file a
        // cross match by itself.
        if (terms.size() >= 2) cross.push_back({file, std::vector<std::string>(terms.begin(), terms.end())});
    }
    // The map already gives ascending paths; the stable sort keeps them so
    // among equal counts.
    std::stable_sort(cross.begin(), cross.end(),
                     [](const CrossFile& a, const CrossFile& b) { return a.terms.size() > b.terms.size(); });
    return cross;
}

// Starts with the files of the first term and removes those missing from another: {a, b, c} and
// {b, c, d} leave {b, c}. The entries must not be empty, which check_query ensures by asking for
// two terms. The first round compares the set with itself and removes nothing.
std::vector<std::string> intersection_of(const std::vector<TermResult>& entries) {
    std::set<std::string> common = entries.front().files;
    for (const TermResult& entry : entries) {
        std::erase_if(common, [&entry](const std::string& file) { return !entry.files.contains(file); });
    }
    return std::vector<std::string>(common.begin(), common.end());
}

// Keeps the order of the query, so results line up by position with the queries or terms member of
// the document.
nlohmann::json results_json(const std::vector<TermResult>& entries, const search::SectionFilters& filters) {
    nlohmann::json results = nlohmann::json::array();
    for (const TermResult& entry : entries) results.push_back(search::search_result_to_json(entry.result, filters));
    return results;
}

// Shows the shared files first and then the complete result of each term. Both output forms use
// the same cross-file list and filters.
std::string render_split(const std::vector<TermResult>& entries, const CliOptions& options, bool color) {
    const search::SectionFilters filters = filters_of(options);
    const std::vector<CrossFile> cross = cross_files_of(entries);
    if (options.output == output::OutputFormat::Json) {
        // A nlohmann::json object keeps its members sorted by name, so the order of the
        // assignments below does not shape the document.
        nlohmann::json document = nlohmann::json::object();
        nlohmann::json cross_json = nlohmann::json::array();
        for (const CrossFile& file : cross) cross_json.push_back({{"file", file.file}, {"matched_queries", file.terms}});
        nlohmann::json queries = nlohmann::json::array();
        for (const TermResult& entry : entries) queries.push_back(entry.term);
        document["cross_files"] = std::move(cross_json);
        document["mode"] = "split";
        document["queries"] = std::move(queries);
        document["results"] = results_json(entries, filters);
        document["type"] = "search_multi";
        return json::value_to_text(document) + "\n";
    }
    std::string out = fmt::format("Search mode: split ({} queries)\n\n", entries.size());
    if (cross.empty()) {
        out += "=== Cross-Match Files (0) ===\n  No files matched 2+ queries.\n\n";
    } else {
        out += fmt::format("=== Cross-Match Files ({}) ===\n  Files matching 2+ queries:\n\n", cross.size());
        for (const CrossFile& file : cross) {
            // File names and terms pass through output::visible, since both are outside text that
            // ends up on a terminal.
            out += fmt::format("  {} ({}): {}\n", output::visible(file.file), file.terms.size(),
                               output::visible(fmt::format("{}", fmt::join(file.terms, ", "))));
        }
        out += "\n";
    }
    for (const TermResult& entry : entries) {
        out += search::render_search_result(entry.result, output::OutputFormat::Human, filters, color) + "\n";
    }
    return out;
}

// The text form lists only the terms and the common files, without a result per term, and so needs
// no colour setting. The JSON form carries the full results as well.
std::string render_and(const std::vector<TermResult>& entries, const CliOptions& options) {
    const std::vector<std::string> intersection = intersection_of(entries);
    std::vector<std::string> terms;
    for (const TermResult& entry : entries) terms.push_back(entry.term);
    if (options.output == output::OutputFormat::Json) {
        nlohmann::json document = nlohmann::json::object();
        document["intersection_files"] = intersection;
        document["mode"] = "and";
        document["results"] = results_json(entries, filters_of(options));
        document["terms"] = terms;
        document["type"] = "search_multi";
        return json::value_to_text(document) + "\n";
    }
    std::string out = fmt::format("Search mode: AND ({} terms)\n\n", entries.size());
    out += "Terms: " + output::visible(fmt::format("{}", fmt::join(terms, " & "))) + "\n\n";
    out += fmt::format("=== Intersection Files ({}) ===\n", intersection.size());
    // An empty intersection is a normal answer and not an error; the heading then shows 0.
    if (intersection.empty()) {
        out += "  No files matched all terms.\n\n";
    } else {
        for (const std::string& file : intersection) out += "  - " + output::visible(file) + "\n";
        out += "\n";
    }
    return out;
}

// The records and texts are dropped as the command ends: freeing them one by
// one would cost more than the search.
void leave_records_to_exit(snapshot::Snapshot snapshot, std::vector<std::pair<std::string, std::string>> texts) {
    // Both parameters are taken by value, so callers move their data in and must not use it
    // afterwards.
    memory::leave_to_exit(std::move(snapshot));
    memory::leave_to_exit(std::move(texts));
}

}  // namespace

CliEnd run_find_command(const CliOptions& options) {
    // Comes before the snapshot is loaded, so a malformed query costs no scan.
    if (std::optional<Error> refused = check_query(options)) return Result<void>(std::move(*refused));
    const std::vector<fs::path> roots(options.roots.begin(), options.roots.end());
    Result<snapshot::Snapshot> snapshot = find_snapshot(options, roots);
    if (!snapshot) return Result<void>(snapshot.take_error());
    // The texts are read through the roots from recorded_roots, which gets the snapshot as well as
    // the roots given on the command line.
    const std::vector<fs::path> recorded = snapshot::recorded_roots(*snapshot, roots);
    auto texts = search::read_search_texts(snapshot->files, recorded);
    // Built once from the snapshot's files and shared by all terms. The sources hold its address,
    // so it has to outlive every search below.
    search::DeadExportIndex dead_index(snapshot->files);
    const search::SearchSources sources{.texts = texts, .recorded_roots = recorded, .dead_index = &dead_index};
    const search::SectionFilters filters = filters_of(options);
    const bool color = platform::use_color(options.color, platform::Stream::Stdout);

    if (options.find_query_mode == FindQueryMode::Single) {
        auto result = search::search_symbols(*options.search_query, snapshot->files, sources);
        // A search that ran out of its budget becomes a TimedOut error, and its partial result is
        // not printed.
        if (result.budget_exceeded) {
            return Result<void>(Error::custom(ErrorKind::TimedOut, search::budget_exceeded_message(result.query)));
        }
        platform::write_stdout(search::render_search_result(result, options.output, filters, color));
        // Follows the write, because rendering still reads the result. The same order holds at the
        // end of the multi-term path.
        memory::leave_to_exit(std::move(result));
        leave_records_to_exit(std::move(*snapshot), std::move(texts));
        return Result<void>();
    }
    std::vector<TermResult> entries;
    for (const std::string& term : options.find_queries) {
        TermResult entry{.term = term, .result = search::search_symbols(term, snapshot->files, sources), .files = {}};
        // One term over budget ends the whole command, including terms already searched, since a
        // combination with a partial result could miss files.
        if (entry.result.budget_exceeded) {
            return Result<void>(Error::custom(ErrorKind::TimedOut, search::budget_exceeded_message(entry.result.query)));
        }
        // Collected before the entry is moved into the list, and under the same filters that the
        // renderers apply.
        entry.files = collect_result_files(entry.result, filters);
        entries.push_back(std::move(entry));
    }
    // Single mode has returned above, so whatever is not Split here is the AND mode. Printing
    // happens once, after all terms have succeeded.
    platform::write_stdout(options.find_query_mode == FindQueryMode::Split ? render_split(entries, options, color)
                                                                          : render_and(entries, options));
    memory::leave_to_exit(std::move(entries));
    leave_records_to_exit(std::move(*snapshot), std::move(texts));
    return Result<void>();
}

}  // namespace corv::cli
