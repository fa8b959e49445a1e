/*
 * Builds the answer of one query section at a time as text and prints nothing itself. Each
 * function returns one text for stdout and one for stderr. A symbol or a target file that is not
 * found fills only the error text, while an empty similarity result is still a normal answer.
 * Formats other than JSON get the plain text form.
 */
#include "cli/classic/query_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "common/error/result.h"
#include "common/json/value_writer.h"
#include "discover/module_id.h"
#include "findings/dead_exports/dead_exports.h"
#include "query/search/symbol_matches.h"

namespace corv::cli {

namespace {

using Ordered = nlohmann::ordered_json;

// The ordered JSON type keeps members in the order of insertion, so the order in which the
// sections build their objects is the order readers see.
std::string pretty(const Ordered& value) {
    return json::ordered_value_to_text(value) + "\n";
}

// Joins the normalized id and its family, so that different spellings of one module compare equal
// and equal ids of different families stay apart.
std::string module_key(std::string_view path) {
    const analyzer::ModuleId id = analyzer::normalize_module_id(path);
    return id.id + ":" + id.family;
}

}  // namespace

// The separator goes before each text but the first, so an empty list gives "[]" and two texts
// give one comma.
std::string quoted_list_literal(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i == 0 ? "" : ", ") + debug_quote(texts[i]);
    return out + "]";
}

SectionAnswer symbol_section(const std::string& symbol, const std::vector<snapshot::FileAnalysis>& files,
                             output::OutputFormat format) {
    const query::search::SymbolMatches matches = query::search::collect_symbol_matches(symbol, files);
    if (!matches.found) {
        return {.out = "", .err = "No matches found for symbol '" + symbol + "'\n"};
    }
    if (format == output::OutputFormat::Json) {
        Ordered document{{"found", true}, {"total_matches", matches.total_matches}, {"files", Ordered::array()}};
        for (const query::search::FileSymbolMatches& file : matches.files) {
            Ordered hits = Ordered::array();
            for (const query::search::SymbolHit& hit : file.matches) {
                // The kind is used as an index into the table of names, so the enum and that table
                // must keep the same order.
                hits.push_back(
                    Ordered{{"line", hit.line},
                            {"context", hit.context},
                            {"is_definition", hit.is_definition},
                            {"kind", query::search::symbol_hit_kind_names[static_cast<std::size_t>(hit.kind)]}});
            }
            document["files"].push_back(Ordered{{"file", file.file}, {"matches", std::move(hits)}});
        }
        return {.out = pretty(document), .err = ""};
    }
    // The number in this heading counts files and not hits: 5 hits in 2 files read as "2 files".
    std::string out = fmt::format("Symbol '{}' found in {} files:\n", symbol, matches.files.size());
    for (const query::search::FileSymbolMatches& file : matches.files) {
        out += fmt::format("\nFile: {}\n", file.file);
        for (const query::search::SymbolHit& hit : file.matches)
            out += fmt::format("  {}: {}\n", hit.line, hit.context);
    }
    return {.out = std::move(out), .err = ""};
}

// Finds the files that import the target directly; importers of those importers are not followed.
// It goes from the target to matching files, from there to edges that end in them, and from the
// start of each edge back to a scanned file.
SectionAnswer impact_section(const std::string& target, const analyzer::ScanResults& scan,
                             const std::vector<snapshot::FileAnalysis>& files, output::OutputFormat format) {
    std::vector<std::string> matched;
    for (const snapshot::FileAnalysis& file : files) {
        // The target may match several files, and the importers of all of them are then merged
        // into one list.
        if (analyzer::findings::same_module_path(file.path, target)) matched.push_back(file.path);
    }
    if (matched.empty()) {
        return {.out = "", .err = "Target file not found in scan results: " + target + "\n"};
    }
    std::unordered_set<std::string> keys;
    const std::unordered_set<std::string> targets(matched.begin(), matched.end());
    for (const std::string& path : matched) keys.insert(module_key(path));
    std::unordered_set<std::string> importers;
    for (const analyzer::RootScanResult& root : scan.contexts) {
        for (const snapshot::GraphEdge& edge : root.edges) {
            // The end of an edge may be a module key, a path as scanned, or another spelling of
            // that path. The first two are compared as they stand, and the third only after it is
            // normalized.
            if (keys.contains(edge.to) || targets.contains(edge.to) || keys.contains(module_key(edge.to))) {
                importers.insert(edge.from);
            }
        }
    }
    std::vector<std::string> dependents;
    if (!importers.empty()) {
        for (const snapshot::FileAnalysis& file : files) {
            // The start of an edge is matched as a path or as a key as well. An importer that fits
            // no scanned file drops out here.
            if (importers.contains(file.path) || importers.contains(module_key(file.path))) {
                dependents.push_back(file.path);
            }
        }
    }
    // unique removes only neighbouring duplicates, so the sort has to come first. It also makes
    // the output independent of scan order.
    std::sort(dependents.begin(), dependents.end());
    dependents.erase(std::unique(dependents.begin(), dependents.end()), dependents.end());
    if (format == output::OutputFormat::Json) {
        return {.out = pretty(Ordered{{"dependents", dependents}, {"target", matched}}), .err = ""};
    }
    std::string out =
        fmt::format("Impact analysis for '{}':\nMatched targets: {}\nFiles that import these targets ({}):\n", target,
                    quoted_list_literal(matched), dependents.size());
    for (const std::string& dependent : dependents) out += "  - " + dependent + "\n";
    return {.out = std::move(out), .err = ""};
}

// Prints the candidates in the order given and filters none of them. The 0.3 in the heading is
// plain text, so the caller must already have applied that limit.
SectionAnswer similarity_section(const std::string& query, const std::vector<query::search::SemanticMatch>& candidates,
                                 output::OutputFormat format) {
    if (format == output::OutputFormat::Json) {
        Ordered array = Ordered::array();
        for (const query::search::SemanticMatch& candidate : candidates) {
            // JSON has no form for NaN or infinity, so such a score is written as null.
            Ordered score = std::isfinite(candidate.score) ? Ordered(candidate.score) : Ordered(nullptr);
            array.push_back(
                Ordered{{"file", candidate.file}, {"score", std::move(score)}, {"symbol", candidate.symbol}});
        }
        return {.out = pretty(array), .err = ""};
    }
    std::string out = fmt::format("Checking for '{}' (similarity > 0.3):\n", query);
    for (const query::search::SemanticMatch& candidate : candidates) {
        // Scores are rounded to two places here, 0.876 to 0.88, while the JSON form passes the
        // value on unrounded.
        out += fmt::format("  - {} ({}) [score: {:.2f}]\n", candidate.symbol, candidate.file, candidate.score);
    }
    // In the JSON form the same case is an empty array without a message.
    if (candidates.empty()) out += "  No similar components or symbols found.\n";
    return {.out = std::move(out), .err = ""};
}

}  // namespace corv::cli
