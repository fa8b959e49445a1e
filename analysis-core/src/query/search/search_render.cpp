/*
 * Turns one finished search result into JSON, JSON Lines or a human layout, chosen by the output
 * format. Both JSON forms convert records through their descriptions, while the human layout is
 * built by helpers that append their sections to one string in reading order. The section filters
 * decide which helpers run, and a query of several terms can switch the symbol part to a layout
 * grouped by file. The helpers keep no state and only borrow from the result, which has to stay
 * unchanged until the text is complete. None of them looks at `budget_exceeded`, so the caller
 * must check it first.
 */
#include "query/search/search_render.h"

#include <map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/json/value_writer.h"
#include "output/visible_text.h"
#include "query/search/search_bound.h"
#include "snapshot/value_view.h"

namespace corv::query::search {

namespace {

// Terminal escape sequences for bold, the colors and the reset. The reset ends every attribute at
// once, so painted pieces must stand side by side: a piece painted inside another would end the
// outer color early.
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kBlue = "\x1b[34m";
constexpr std::string_view kCyan = "\x1b[36m";
constexpr std::string_view kMagenta = "\x1b[35m";
constexpr std::string_view kReset = "\x1b[0m";

// Search records hold texts only, so the value view cannot fail on them.
template <class Record>
nlohmann::json json_of(const Record& record) {
    // A failed conversion would give JSON null, so callers can place the value straight into an
    // object without an error path of their own.
    Result<nlohmann::json> value = snapshot::to_value(record);
    return value ? std::move(value).value() : nlohmann::json(nullptr);
}

// Without color the piece comes back unchanged, with no reset code either. Texts go through
// `shown` before they are painted, never after, so the escape codes added here are not themselves
// rewritten.
std::string paint(bool color, std::string_view code, std::string_view piece) {
    if (!color) return std::string(piece);
    return fmt::format("{}{}{}", code, piece, kReset);
}

// The one gate for names, paths and source lines on their way into the human layout. A new field
// printed there should pass through it too. The JSON forms take the texts as they are.
std::string shown(std::string_view text) { return output::visible(text); }

// Borrows both the hit and its path from the search result, so sorting hits into groups copies two
// pointers and no text. An entry is valid only while the result lives and its lists are not
// changed.
struct HitEntry {
    const SymbolHit* hit;
    const std::string* file;
};

std::string location(const HitEntry& entry) {
    return entry.hit->line == 0 ? shown(*entry.file) : fmt::format("{}:{}", shown(*entry.file), entry.hit->line);
}

// `dashes` counts characters, not bytes. The dash takes three bytes in UTF-8, so it is appended as
// a string, and the fill constructor of std::string, which repeats a single char, would not do.
std::string rule_line(std::string_view title, std::size_t dashes) {
    std::string line(title);
    for (std::size_t i = 0; i < dashes; ++i) line += "─";
    return line;
}

// An empty group leaves no trace, not even its header, so callers need not check for hits first.
void print_hit_group(std::string& out, bool color, const std::string& header, std::string_view tag,
                     std::string_view tag_color, const std::vector<HitEntry>& entries) {
    if (entries.empty()) return;
    out += paint(color, kBold, header) + "\n";
    for (const HitEntry& entry : entries) {
        out += fmt::format("  {} {}  {}\n", paint(color, tag_color, tag), paint(color, kCyan, location(entry)),
                           shown(entry.hit->context));
    }
    out += "\n";
}

// Splits the hits by kind in one pass, which keeps their file order within each group. Definitions
// come first, then imports, then usages, whatever order they were found in.
void print_symbol_hits(std::string& out, bool color, const std::vector<HitEntry>& hits) {
    std::vector<HitEntry> definitions;
    std::vector<HitEntry> imports;
    std::vector<HitEntry> usages;
    for (const HitEntry& entry : hits) {
        switch (entry.hit->kind) {
            case SymbolHitKind::definition: definitions.push_back(entry); break;
            case SymbolHitKind::import: imports.push_back(entry); break;
            case SymbolHitKind::usage: usages.push_back(entry); break;
        }
    }
    // The dash counts even out titles of different length. With two-digit counts all three rules
    // are 60 characters wide: 14 + 46, 16 + 44 and 15 + 45.
    print_hit_group(out, color, rule_line("── Definition ", 46), "[DEF]", kGreen, definitions);
    print_hit_group(out, color, rule_line(fmt::format("── Imports ({}) ", imports.size()), 44), "[IMP]", kBlue, imports);
    print_hit_group(out, color, rule_line(fmt::format("── Usages ({}) ", usages.size()), 45), "[USE]", kMagenta, usages);
    out += "\n";
}

// Flattens the hits of all files into one list. A null `only_files` keeps every file; otherwise
// the path must equal one in the set, so an empty set keeps none.
std::vector<HitEntry> hits_of(const SymbolMatches& matches, const std::unordered_set<std::string>* only_files) {
    std::vector<HitEntry> hits;
    for (const FileSymbolMatches& file : matches.files) {
        if (only_files != nullptr && !only_files->contains(file.file)) continue;
        // Both loops must bind by reference: the entry stores the addresses, and those of loop
        // copies would dangle after the iteration.
        for (const SymbolHit& hit : file.matches) hits.push_back(HitEntry{&hit, &file.file});
    }
    return hits;
}

void print_param_matches(std::string& out, const std::vector<ParamMatch>& matches) {
    out += fmt::format("=== Parameter Matches ({}) ===\n", matches.size());
    for (const ParamMatch& match : matches) {
        // An absent line or type takes its punctuation with it: "a.ts:4 - id: string in load()"
        // becomes "a.ts - id in load()".
        out += fmt::format("  {}{} - {}{} in {}()\n", shown(match.file), match.line ? fmt::format(":{}", *match.line) : "",
                           shown(match.param_name), match.param_type ? ": " + shown(*match.param_type) : "",
                           shown(match.function));
    }
    out += "\n";
}

void print_params_and_suppressions(std::string& out, const SymbolSearchResults& result) {
    if (!result.param_matches.empty()) print_param_matches(out, result.param_matches);
    if (result.suppression_matches.empty()) return;
    out += fmt::format("=== Lint Suppressions ({}) ===\n", result.suppression_matches.size());
    for (const SuppressionMatch& match : result.suppression_matches) {
        out += fmt::format("  {}:{} [{}] {}\n", shown(match.file), match.line, shown(match.lint_name), shown(match.context));
    }
    out += "\n";
}

// The early returns carry the filters: `symbol_only` prints nothing here, `dead_only` skips to the
// dead status, and `semantic_only` stops before it. With no filter both sections appear.
void print_semantic_and_dead_status(std::string& out, const SymbolSearchResults& result, const SectionFilters& filters,
                                    bool color) {
    if (filters.symbol_only) return;
    if (!filters.dead_only) {
        out += fmt::format("=== Semantic Matches ({}) ===\n", result.semantic_matches.size());
        if (result.semantic_matches.empty()) {
            out += "  No semantic matches found.\n\n";
        } else {
            for (const SemanticMatch& match : result.semantic_matches) {
                out += fmt::format("  {} (score: {:.2f})\n", shown(match.symbol), match.score);
                const std::string file = paint(color, kCyan, shown(match.file));
                out += match.line ? fmt::format("    in {}:{}\n", file, *match.line) : fmt::format("    in {}\n", file);
            }
            out += "\n";
        }
        if (filters.semantic_only) return;
    }
    out += "=== Dead Code Status ===\n";
    const DeadStatus& status = result.dead_status;
    if (!status.is_exported) {
        out += "  Symbol not found as export.\n\n";
    } else if (status.is_dead) {
        out += "  WARNING: Symbol appears to be dead code in:\n";
        for (const std::string& file : status.dead_in_files) out += "    - " + shown(file) + "\n";
        out += "\n";
    } else {
        out += "  OK: Symbol is used.\n\n";
    }
}

void print_cross_matches(std::string& out, const SymbolSearchResults& result, bool color) {
    out += fmt::format("=== Cross-Match Files ({}) ===\n", result.cross_matches.size());
    out += "  Files containing 2+ different query terms:\n\n";
    for (const CrossMatch& match : result.cross_matches) {
        struct Counts {
            std::size_t exports = 0, imports = 0, params = 0;
        };
        // Adds up the matches per term. The map sorts the terms, so the listing does not depend on
        // the order of the matches, and its size is the number of different terms. Two exports and
        // one import of "load" count as one term, shown as "load: 2 exports, 1 imports".
        std::map<std::string, Counts> by_term;
        for (const CrossTermMatch& term : match.matched_terms) {
            Counts& counts = by_term[term.term];
            if (std::holds_alternative<cross_match_type::Export>(term.match_type)) ++counts.exports;
            if (std::holds_alternative<cross_match_type::Import>(term.match_type)) ++counts.imports;
            if (std::holds_alternative<cross_match_type::Parameter>(term.match_type)) ++counts.params;
        }
        out += fmt::format("  {} ({} terms)\n", paint(color, kCyan, shown(match.file)), by_term.size());
        for (const auto& [term, counts] : by_term) {
            std::vector<std::string> parts;
            if (counts.exports > 0) parts.push_back(fmt::format("{} exports", counts.exports));
            if (counts.imports > 0) parts.push_back(fmt::format("{} imports", counts.imports));
            if (counts.params > 0) parts.push_back(fmt::format("{} params", counts.params));
            out += fmt::format("    ├─ {}: {}\n", shown(term), fmt::join(parts, ", "));
        }
    }
    out += "\n";
    // The symbol section of this layout lists only hits in files that hold several terms, while
    // its header also gives the total over all files. When no hit is left, the header says so and
    // the groups are skipped.
    std::unordered_set<std::string> cross_files;
    for (const CrossMatch& match : result.cross_matches) cross_files.insert(match.file);
    const std::vector<HitEntry> hits = hits_of(result.symbol_matches, &cross_files);
    if (hits.empty()) {
        out += fmt::format("=== Symbol Matches ({} total, none in cross-match files) ===\n\n",
                           result.symbol_matches.total_matches);
    } else {
        out += fmt::format("=== Symbol Matches ({} in cross-match files, {} total) ===\n", hits.size(),
                           result.symbol_matches.total_matches);
        print_symbol_hits(out, color, hits);
    }
    print_params_and_suppressions(out, result);
}

void print_plain(std::string& out, const SymbolSearchResults& result, bool color) {
    out += fmt::format("=== Symbol Matches ({}) ===\n", result.symbol_matches.total_matches);
    if (!result.symbol_matches.files.empty()) {
        print_symbol_hits(out, color, hits_of(result.symbol_matches, nullptr));
    } else {
        out += "  No symbol matches found.\n\n";
    }
    print_params_and_suppressions(out, result);
}

std::string render_text(const SymbolSearchResults& result, const SectionFilters& filters, bool color) {
    std::string out = fmt::format("Search results for: {}\n\n", shown(result.query));
    if (!filters.dead_only && !filters.semantic_only) {
        // Needs both a "|" in the searched pattern and at least one cross match. A query such as
        // "a|b" whose terms never meet in a file falls back to the plain layout.
        const bool cross_layout = result.query.find('|') != std::string::npos && !result.cross_matches.empty();
        if (cross_layout) {
            print_cross_matches(out, result, color);
        } else {
            print_plain(out, result, color);
        }
    }
    print_semantic_and_dead_status(out, result, filters, color);
    // Tests whether `truncated` is present, not its value, and relies on `total` being set with
    // it. The limit of 1048576 bytes is printed as 1024 KiB.
    if (result.truncated) {
        out += fmt::format("\n[truncated: the answer keeps at most {} KiB of text; the lists held {} entries]\n",
                           search_text_limit / 1024, *result.total);
    }
    return out;
}

// One line of the JSON Lines form. The compact style matters, because a reader takes each line as
// a complete value.
std::string jsonl_line(std::string_view type, nlohmann::json data) {
    nlohmann::json line = nlohmann::json::object();
    line["data"] = std::move(data);
    line["type"] = type;
    return json::value_to_text(line, json::Style::compact) + "\n";
}

// Symbol matches, semantic matches and dead status get a line even when they are empty, unless a
// filter excludes them. The parameter, suppression and cross-match lines appear only with entries,
// so a missing line there means an empty list.
std::string render_jsonl(const SymbolSearchResults& result, const SectionFilters& filters) {
    std::string out;
    if (!filters.dead_only && !filters.semantic_only) {
        out += jsonl_line("symbol_matches", json_of(result.symbol_matches));
        if (!result.param_matches.empty()) out += jsonl_line("param_matches", json_of(result.param_matches));
        if (!result.suppression_matches.empty()) {
            out += jsonl_line("suppression_matches", json_of(result.suppression_matches));
        }
        if (!result.cross_matches.empty()) out += jsonl_line("cross_matches", json_of(result.cross_matches));
    }
    if (!filters.dead_only && !filters.symbol_only) out += jsonl_line("semantic_matches", json_of(result.semantic_matches));
    if (!filters.symbol_only && !filters.semantic_only) out += jsonl_line("dead_status", json_of(result.dead_status));
    return out;
}

}  // namespace

// The filtered objects are put together by hand, so their keys must stay equal to those in the
// description of SymbolSearchResults. Here `param_matches` is present even when empty, unlike in
// JSON Lines.
nlohmann::json search_result_to_json(const SymbolSearchResults& result, const SectionFilters& filters) {
    nlohmann::json object = nlohmann::json::object();
    object["query"] = result.query;
    if (filters.symbol_only) {
        object["symbol_matches"] = json_of(result.symbol_matches);
        object["param_matches"] = json_of(result.param_matches);
    } else if (filters.dead_only) {
        object["dead_status"] = json_of(result.dead_status);
    } else if (filters.semantic_only) {
        object["semantic_matches"] = json_of(result.semantic_matches);
    } else {
        return json_of(result);
    }
    return object;
}

std::string render_search_result(const SymbolSearchResults& result, output::OutputFormat format,
                                 const SectionFilters& filters, bool color) {
    switch (format) {
        case output::OutputFormat::Json: return json::value_to_text(search_result_to_json(result, filters)) + "\n";
        case output::OutputFormat::Jsonl: return render_jsonl(result, filters);
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumerators.
        case output::OutputFormat::Human: break;
    }
    return render_text(result, filters, color);
}

}  // namespace corv::query::search
