/*
 * Collects the files and facts that mention a keyword and renders the finished report as text or
 * JSON. For the facts, `FactWalk` is handed one file after another until it reports its end, and
 * then gives up its list. Both renderers use the same `shown` and `omitted` arithmetic, so a
 * section's count covers its whole list while the listed items stop at the limit. The text form
 * passes names and paths through `visible`; the JSON form keeps them unchanged. The report points
 * into the analysed files, which must outlive it.
 */
#include "findings/tagmap/tagmap.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

// An unknown line becomes null instead of a missing member, so readers find the "line" key either
// way.
nlohmann::json line_or_null(const std::optional<std::uint64_t>& line) {
    return line ? nlohmann::json(*line) : nlohmann::json(nullptr);
}

// The facts walk: candidates in order, each kept when it matches; after
// every candidate the walk may end at the limit (so a limit of 0 still
// looks at the first candidate).
class FactWalk {
public:
    // The keyword is kept by reference and must outlive the walk; the limit is copied.
    FactWalk(const Keyword& keyword, std::optional<std::uint64_t> limit) : keyword_(keyword), limit_(limit) {}

    bool ended() const { return ended_; }
    // Moves the facts out, so it is to be called once, when the walk is over.
    std::vector<nlohmann::json> take() { return std::move(facts_); }

    // Offers the facts of one file in a fixed order, which decides both the order of the result
    // and which facts a limit cuts off. Each early return means that the limit was reached; the
    // caller learns of it through `ended()`.
    void file(const snapshot::FileAnalysis& file) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            // The kind and the export type are searched too, so a keyword can match an export
            // whose name does not contain it. The export type is not written into the fact.
            if (!candidate(any({symbol.name, symbol.kind, symbol.export_type}), [&] {
                    return nlohmann::json{{"kind", "export"},
                                          {"file", file.path},
                                          {"name", symbol.name},
                                          {"symbol_kind", symbol.kind},
                                          {"line", line_or_null(symbol.line)}};
                })) {
                return;
            }
        }
        for (const snapshot::LocalSymbol& symbol : file.local_symbols) {
            if (!candidate(any({symbol.name, symbol.kind, symbol.context}), [&] {
                    return nlohmann::json{{"kind", "local-symbol"},
                                          {"file", file.path},
                                          {"name", symbol.name},
                                          {"symbol_kind", symbol.kind},
                                          {"line", line_or_null(symbol.line)},
                                          {"context", symbol.context}};
                })) {
                return;
            }
        }
        for (const snapshot::SymbolUsage& usage : file.symbol_usages) {
            if (!candidate(any({usage.name, usage.context}), [&] {
                    return nlohmann::json{{"kind", "symbol-usage"},
                                          {"file", file.path},
                                          {"name", usage.name},
                                          {"line", usage.line},
                                          {"context", usage.context}};
                })) {
                return;
            }
        }
        for (const snapshot::ImportEntry& import : file.imports) {
            // The resolved path can make an import match although the fact shows only the two
            // source forms.
            const bool source_matches = any({import.source, import.source_raw}) ||
                                        (import.resolved_path && matches(keyword_, *import.resolved_path));
            if (!candidate(source_matches, [&] {
                    return nlohmann::json{{"kind", "import-source"},
                                          {"file", file.path},
                                          {"source", import.source},
                                          {"source_raw", import.source_raw},
                                          {"line", line_or_null(import.line)}};
                })) {
                return;
            }
            // The names are offered whether or not the import itself matched, so one import can
            // give several facts or only facts about its names. They carry the line of the import.
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                const bool name_matches =
                    matches(keyword_, symbol.name) || (symbol.alias && matches(keyword_, *symbol.alias));
                if (!candidate(name_matches, [&] {
                        return nlohmann::json{
                            {"kind", "import-symbol"},
                            {"file", file.path},
                            {"name", symbol.name},
                            {"alias", symbol.alias ? nlohmann::json(*symbol.alias) : nlohmann::json(nullptr)},
                            {"source", import.source},
                            {"line", line_or_null(import.line)}};
                    })) {
                    return;
                }
            }
        }
        for (const snapshot::StringLiteral& literal : file.string_literals) {
            // The text goes under "value"; these facts have no "name", and `fact_line` takes its
            // label from there.
            if (!candidate(matches(keyword_, literal.value), [&] {
                    return nlohmann::json{
                        {"kind", "string-literal"}, {"file", file.path}, {"value", literal.value}, {"line", literal.line}};
                })) {
                return;
            }
        }
    }

private:
    bool any(std::initializer_list<std::string_view> texts) const {
        return std::any_of(texts.begin(), texts.end(), [&](std::string_view text) { return matches(keyword_, text); });
    }

    // Whether the walk goes on after this candidate.
    template <class MakeFact>
    bool candidate(bool matched, MakeFact make_fact) {
        // The JSON object is built only for a match, which is why the callers pass a function and
        // not a finished fact.
        if (matched) facts_.push_back(make_fact());
        // Checked after misses as well as matches. With a limit of 2 the second match makes this
        // true and the walk stops; without a limit it stays false.
        ended_ = limit_ && facts_.size() >= *limit_;
        return !ended_;
    }

    const Keyword& keyword_;
    std::optional<std::uint64_t> limit_;
    std::vector<nlohmann::json> facts_;
    bool ended_ = false;
};

// How many of `count` items the limit leaves out.
std::size_t omitted(std::size_t count, const std::optional<std::uint64_t>& limit) {
    // With 7 items and a limit of 5 this gives 2, and `shown` gives 5. Comparing first keeps the
    // subtraction from wrapping when the limit exceeds the count, and the cast loses nothing
    // because the limit is then below `count`.
    return limit && count > *limit ? count - static_cast<std::size_t>(*limit) : 0;
}

std::size_t shown(std::size_t count, const std::optional<std::uint64_t>& limit) { return count - omitted(count, limit); }

// Null stands for "nothing left out", so a 0 never appears in the output.
nlohmann::json omitted_or_null(std::size_t count, const std::optional<std::uint64_t>& limit) {
    const std::size_t left_out = omitted(count, limit);
    return left_out > 0 ? nlohmann::json(left_out) : nlohmann::json(nullptr);
}

void print_omitted(std::size_t count, const std::optional<std::uint64_t>& limit, std::string_view what,
                   std::string& out) {
    if (const std::size_t left_out = omitted(count, limit); left_out > 0) {
        out += fmt::format("  {} additional {} omitted by --limit\n", left_out, what);
    }
}

// A fact member as text, or nothing when it is not one.
const std::string* text_member(const nlohmann::json& fact, const char* key) {
    // The pointer leads into the fact itself and is valid only while the fact lives unchanged. A
    // member holding null, such as an unknown alias, counts as no text.
    auto found = fact.find(key);
    return found != fact.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

std::string fact_line(const nlohmann::json& fact) {
    const std::string* kind = text_member(fact, "kind");
    const std::string* label = text_member(fact, "name");
    // The order matters: an "import-symbol" fact has both a name and a source and is to show its
    // name. An "import-source" fact falls through to its source, a "string-literal" fact to its
    // value.
    if (label == nullptr) label = text_member(fact, "source");
    if (label == nullptr) label = text_member(fact, "value");
    const std::string* file = text_member(fact, "file");
    auto line = fact.find("line");
    // A null line is not a number, so an unknown line prints as 0.
    const std::uint64_t number = line != fact.end() && line->is_number_unsigned() ? line->get<std::uint64_t>() : 0;
    return fmt::format("  {} {} in {}:{}\n", kind ? visible(*kind) : "fact", label ? visible(*label) : "<unknown>",
                       file ? visible(*file) : "<unknown>", number);
}

}  // namespace

// The result points into `files`, so that vector must not be changed or destroyed while the
// pointers are in use.
std::vector<const snapshot::FileAnalysis*> files_matching_keyword(const std::vector<snapshot::FileAnalysis>& files,
                                                                  const Keyword& keyword) {
    std::vector<const snapshot::FileAnalysis*> found;
    for (const snapshot::FileAnalysis& file : files) {
        if (matches(keyword, file.path)) found.push_back(&file);
    }
    return found;
}

std::vector<nlohmann::json> facts_matching_keyword(const std::vector<snapshot::FileAnalysis>& files,
                                                   const Keyword& keyword, std::optional<std::uint64_t> limit) {
    FactWalk walk(keyword, limit);
    for (const snapshot::FileAnalysis& file : files) {
        walk.file(file);
        // Needed because `file` does not look at `ended()` itself: another call would still test
        // the first candidate of the next file and could add a fact beyond the limit.
        if (walk.ended()) break;
    }
    return walk.take();
}

std::string render_tagmap_text(const TagmapReport& report) {
    const std::optional<std::uint64_t>& limit = report.limit;
    std::string out = "\n=== TAGMAP: '" + visible(report.keyword) + "' ===\n";

    // The heading gives the full count, before the limit is applied to the list.
    out += fmt::format("\nFILES MATCHING KEYWORD ({}):\n", report.files.size());
    for (std::size_t i = 0; i < shown(report.files.size(), limit); ++i) {
        const snapshot::FileAnalysis& file = *report.files[i];
        out += fmt::format("  {} ({} LOC, {})\n", visible(file.path), file.loc, visible(file.language));
    }
    print_omitted(report.files.size(), limit, "file(s)", out);
    // Tests the list and not what was shown: with a limit of 0 and three files, the section says
    // that three were omitted and does not say "(none)".
    if (report.files.empty()) out += "  (none)\n";

    // This counts the facts held by the report; if they were collected with a limit, the walk has
    // already cut the number.
    out += fmt::format("\nINDEXED FACTS MATCHING KEYWORD ({}):\n", report.facts.size());
    for (std::size_t i = 0; i < shown(report.facts.size(), limit); ++i) out += fact_line(report.facts[i]);
    print_omitted(report.facts.size(), limit, "fact(s)", out);
    if (report.facts.empty()) out += "  (none)\n";

    // Issues are printed only below a crowd that has members; an empty crowd gives the single
    // line, whatever its issues.
    const std::vector<CrowdMember>& members = report.crowd.members;
    if (members.empty()) {
        out += "\nCROWD ANALYSIS: (no cluster found)\n";
    } else {
        out += fmt::format("\nCROWD ANALYSIS ({} files, score {:.1f}/10):\n", members.size(), report.crowd.score);
        for (std::size_t i = 0; i < shown(members.size(), limit); ++i) {
            out += fmt::format("  {} ({} importers)\n", visible(members[i].file), members[i].importer_count);
        }
        print_omitted(members.size(), limit, "crowd member(s)", out);
        if (!report.crowd.issues.empty()) {
            out += fmt::format("\n  Issues: {} detected (use 'corv crowd {}' for details)\n", report.crowd.issues.size(),
                               visible(report.keyword));
        }
    }

    if (report.dead_exports.empty()) {
        out += "\nDEAD EXPORTS: (none)\n";
    } else {
        out += fmt::format("\nDEAD EXPORTS ({}):\n", report.dead_exports.size());
        for (std::size_t i = 0; i < shown(report.dead_exports.size(), limit); ++i) {
            const DeadExport& dead = report.dead_exports[i];
            out += fmt::format("  {} in {} [{}]\n", visible(dead.symbol), visible(dead.file), dead.confidence);
        }
        print_omitted(report.dead_exports.size(), limit, "dead export(s)", out);
    }
    return out + "\n";
}

nlohmann::json tagmap_to_json(const TagmapReport& report) {
    const std::optional<std::uint64_t>& limit = report.limit;
    // The key order in these literals does not shape the output, since `nlohmann::json` keeps
    // object members sorted by key.
    nlohmann::json files = nlohmann::json::array();
    for (std::size_t i = 0; i < shown(report.files.size(), limit); ++i) {
        const snapshot::FileAnalysis& file = *report.files[i];
        files.push_back({{"language", file.language}, {"loc", file.loc}, {"path", file.path}});
    }
    nlohmann::json facts = nlohmann::json::array();
    // Facts are already JSON objects and are copied as they stand, so a change to a fact's members
    // in `FactWalk` changes this output too.
    for (std::size_t i = 0; i < shown(report.facts.size(), limit); ++i) facts.push_back(report.facts[i]);
    nlohmann::json dead = nlohmann::json::array();
    for (std::size_t i = 0; i < shown(report.dead_exports.size(), limit); ++i) {
        const DeadExport& entry = report.dead_exports[i];
        dead.push_back({{"confidence", entry.confidence}, {"file", entry.file}, {"symbol", entry.symbol}});
    }
    const double score = report.crowd.score;
    // The crowd gives only the number of its members and issues, no list; its "omitted_by_limit"
    // still tells how many members a listing with this limit would leave out. JSON has no infinity
    // or NaN, so such a score becomes null.
    return {
        {"crowd",
         {{"issues", report.crowd.issues.size()},
          {"members", report.crowd.members.size()},
          {"omitted_by_limit", omitted_or_null(report.crowd.members.size(), limit)},
          {"pattern", report.crowd.pattern},
          {"score", std::isfinite(score) ? nlohmann::json(score) : nlohmann::json(nullptr)}}},
        {"dead_exports",
         {{"count", report.dead_exports.size()},
          {"items", std::move(dead)},
          {"omitted_by_limit", omitted_or_null(report.dead_exports.size(), limit)}}},
        {"facts",
         {{"count", report.facts.size()},
          {"items", std::move(facts)},
          {"omitted_by_limit", omitted_or_null(report.facts.size(), limit)}}},
        {"files",
         {{"count", report.files.size()},
          {"items", std::move(files)},
          {"omitted_by_limit", omitted_or_null(report.files.size(), limit)}}},
        {"keyword", report.keyword},
    };
}

}  // namespace corv::analyzer::findings
