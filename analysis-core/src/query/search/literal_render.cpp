/*
 * Turns a finished OccurrenceReport, with or without a list of similar names, into text or JSON.
 * Both text renderers write a header with the totals and share append_hits for the body, while the
 * JSON functions hand the report to the snapshot writers. Suggestions get a block or array of
 * their own, marked `fuzzy`, apart from the hits. Roll-up, page line and slim note appear only if
 * the report already carries them.
 */
#include "query/search/literal_render.h"

#include <fmt/format.h>

#include <utility>

#include "output/visible_text.h"
#include "snapshot/json_writer.h"
#include "snapshot/value_view.h"

namespace corv::query::search {

namespace {

constexpr double kSuggestionThreshold = 0.7;

// `line` is left out, not written as null, when the match has none.
nlohmann::json suggestion_json(const SemanticMatch& match) {
    nlohmann::json object = nlohmann::json::object();
    object["symbol"] = match.symbol;
    object["file"] = match.file;
    if (match.line) object["line"] = *match.line;
    object["score"] = match.score;
    object["source"] = "fuzzy";
    return object;
}

// What follows the header of a literal answer with hits: the roll-up by
// file, the page line, then the hits (or the slim form's note).
void append_hits(std::string& out, const OccurrenceReport& report) {
    using output::visible;
    if (report.by_file && !report.by_file->empty()) {
        out += "  by file:\n";
        for (const FileOccurrenceCount& entry : *report.by_file) {
            out += fmt::format("    {:>5}  {}\n", entry.count, visible(entry.file));
        }
    }
    if (const auto& page = report.page) {
        // next_offset alone picks the wording: offset 3 and limit 2 over 9 hits print returned=2,
        // next_offset=5.
        out += page->next_offset ? fmt::format("  page: offset={}, limit={}, returned={}, next_offset={} (more available)\n",
                                               page->offset, page->limit, page->returned, *page->next_offset)
                                 : fmt::format("  page: offset={}, limit={}, returned={} (final page)\n", page->offset,
                                               page->limit, page->returned);
    }
    // A slim report has lost its hits while its total stays above 0, so the note accounts for the
    // empty list.
    if (report.slim) {
        out += "  (occurrence list suppressed — count_only/slim)\n";
    } else {
        for (const LiteralOccurrence& hit : report.occurrences) {
            out += fmt::format("  {}:{}:{}  [{}]  {}\n", visible(hit.file), hit.line, hit.column,
                               occurrence_kind_name(hit.occurrence_kind), visible(hit.context));
        }
    }
}

}  // namespace

// Taking the list by value lets it be filtered in place. A score of 0.69 goes, 0.75 stays.
std::vector<SemanticMatch> fuzzy_suggestions(std::vector<SemanticMatch> similar) {
    std::erase_if(similar, [](const SemanticMatch& match) { return match.score < kSuggestionThreshold; });
    return similar;
}

Result<nlohmann::json> literal_find_to_json(std::string_view typed_query, const OccurrenceReport& report,
                                            const std::vector<SemanticMatch>& suggestions) {
    // Converted first, so a failure returns before the rest is built.
    Result<nlohmann::json> literal = snapshot::to_value(report);
    if (!literal) return literal.take_error();
    // nlohmann::json sorts object keys by default, so the order of the assignments below does not
    // show in the output.
    nlohmann::json document = nlohmann::json::object();
    // Stays an empty array when there are no suggestions, so the key is always present.
    nlohmann::json fuzzy = nlohmann::json::array();
    for (const SemanticMatch& match : suggestions) fuzzy.push_back(suggestion_json(match));
    document["fuzzy_suggestions"] = std::move(fuzzy);
    document["literal_matches"] = std::move(literal).value();
    document["mode"] = "literal";
    document["query"] = std::string(typed_query);
    return document;
}

std::string render_literal_find_text(const OccurrenceReport& report, const std::vector<SemanticMatch>& suggestions) {
    using output::visible;
    std::string out = fmt::format("=== Literal Matches ({} in {} file(s)) [source: {}] ===\n", report.total,
                                  report.files_matched, report.source);
    // Tests the total, not the list: a slim report or a page past the last hit has an empty list
    // although hits were found.
    if (report.total == 0) {
        out += "  (not found — literal absence is trustworthy)\n";
    } else {
        append_hits(out, report);
    }
    // Does not depend on the branch above, so suggestions also follow an answer without hits.
    if (!suggestions.empty()) {
        out += fmt::format("\n=== Fuzzy Suggestions ({}) — NOT literal matches, hints only ===\n", suggestions.size());
        for (const SemanticMatch& match : suggestions) {
            // Only the chosen branch is evaluated, so `line` is dereferenced only when set.
            out += match.line ? fmt::format("  ~ {} (score {:.2f}) in {}:{}  [source: fuzzy]\n", visible(match.symbol),
                                            match.score, visible(match.file), *match.line)
                              : fmt::format("  ~ {} (score {:.2f}) in {}  [source: fuzzy]\n", visible(match.symbol),
                                            match.score, visible(match.file));
        }
    }
    return out;
}

std::string render_occurrences_text(const OccurrenceReport& report) {
    std::string out = fmt::format("Literal occurrences of '{}' ({} in {} file(s)) [source: {}]\n",
                                  output::visible(report.query), report.total, report.files_matched, report.source);
    if (report.total == 0) {
        out += "  (not found)\n";
    } else {
        append_hits(out, report);
    }
    return out;
}

Result<std::string> occurrences_to_json(const OccurrenceReport& report) {
    Result<std::string> text = snapshot::to_pretty_json(report);
    if (!text) return text.take_error();
    return std::move(text).value() + "\n";
}

}  // namespace corv::query::search
