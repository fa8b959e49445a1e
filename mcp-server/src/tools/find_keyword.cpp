/*
 * Answers the two keyword modes from the snapshot's files and edges. find_tagmap builds four
 * separate lists, of matching files, facts, crowd members and dead exports, while find_crowd hands
 * its crowd to crowd_document for the detailed form. Both get the crowd through crowd_of, so they
 * classify it from the same inputs. Scores that are not finite are written as null.
 */
#include "mcp-server/src/tools/find_keyword.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "findings/crowds/classify_crowd.h"
#include "findings/crowds/crowd_debug_text.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/tagmap/keyword_match.h"
#include "findings/tagmap/tagmap.h"

namespace corv::mcp {

namespace {

namespace findings = analyzer::findings;
using nlohmann::json;

// A 32-bit score widened exactly (0.7 is written 0.699999988079071).
json score_or_null(float score) { return std::isfinite(score) ? json(static_cast<double>(score)) : json(nullptr); }

// The minimum is taken in 64 bits before the cast, so a huge limit is not truncated; the result is
// at most `size` and therefore fits.
std::size_t listed(std::uint64_t limit, std::size_t size) { return static_cast<std::size_t>(std::min<std::uint64_t>(limit, size)); }

// The edges are passed by address from the snapshot, which the context keeps alive during the
// call.
findings::Crowd crowd_of(const FindContext& context, const FindParams& params) {
    return findings::classify_crowd(context.snapshot.files, params.name, &context.snapshot.edges);
}

}  // namespace

// `limit` applies to each list on its own: a limit of 5 can give 5 files, 5 facts, 5 members and 5
// dead exports.
Result<json> find_tagmap(const FindContext& context, const FindParams& params) {
    const std::vector<snapshot::FileAnalysis>& files = context.snapshot.files;
    const findings::Keyword keyword = findings::make_keyword(params.name);

    json matched_files = json::array();
    for (const snapshot::FileAnalysis& file : files) {
        // Tested before matching, so a limit of 0 lists nothing and a full list ends the walk over
        // the files.
        if (matched_files.size() >= params.limit) break;
        if (findings::matches(keyword, file.path)) matched_files.push_back({{"loc", file.loc}, {"path", file.path}});
    }

    json facts = json::array();
    // The search itself receives the limit, so this loop only moves its facts into a JSON array.
    for (json& fact : findings::facts_matching_keyword(files, keyword, params.limit)) facts.push_back(std::move(fact));

    const findings::Crowd crowd = crowd_of(context, params);
    json members = json::array();
    for (std::size_t i = 0; i < listed(params.limit, crowd.members.size()); ++i) {
        const findings::CrowdMember& member = crowd.members[i];
        members.push_back({{"file", member.file},
                           {"importer_count", member.importer_count},
                           {"is_test", member.is_test},
                           {"reason", findings::debug_text(member.match_reason)}});
    }

    json dead = json::array();
    // Dead exports are computed over all files and only then filtered by keyword, so a small limit
    // shortens the list but not that computation.
    for (const findings::DeadExport& entry :
         findings::find_dead_exports(files, true, std::nullopt, {}, context.recorded_roots)) {
        if (dead.size() >= params.limit) break;
        // An export qualifies by its file path or by its symbol; either match is enough.
        if (!findings::matches(keyword, entry.file) && !findings::matches(keyword, entry.symbol)) continue;
        dead.push_back({{"confidence", entry.confidence},
                        {"file", entry.file},
                        {"reason", entry.reason},
                        {"symbol", entry.symbol}});
    }

    // Counts the members listed after the cut, and is taken before they are moved. The crowd's
    // full size appears in the "crowd" mode as "total".
    const std::size_t member_count = members.size();
    return json{{"crowd", {{"count", member_count}, {"members", std::move(members)}, {"score", score_or_null(crowd.score)}}},
            {"dead", counted_matches(std::move(dead))},
            {"facts", counted_matches(std::move(facts))},
            {"files", counted_matches(std::move(matched_files))},
            {"mode", "tagmap"},
            {"project", context.project},
            {"query", params.name}};
}

// Takes a finished crowd, so it does no classification. `limit` cuts only the members; the issues
// and each member's scores are written in full.
json crowd_document(const findings::Crowd& crowd, const FindParams& params, const std::string& project) {
    json issues = json::array();
    for (const findings::CrowdIssue& issue : crowd.issues) issues.push_back(findings::debug_text(issue));
    json members = json::array();
    for (std::size_t i = 0; i < listed(params.limit, crowd.members.size()); ++i) {
        const findings::CrowdMember& member = crowd.members[i];
        json scores = json::array();
        // Each score is a two-element array such as ["name", 0.5] rather than an object member,
        // which keeps the order and any repeated names.
        for (const auto& [name, score] : member.similarity_scores) scores.push_back(json::array({name, score_or_null(score)}));
        members.push_back({{"file", member.file},
                           {"importer_count", member.importer_count},
                           {"is_test", member.is_test},
                           {"reason", findings::debug_text(member.match_reason)},
                           {"similarity_scores", std::move(scores)}});
    }
    // "total" is the size of the whole crowd: 30 members with a limit of 10 list 10 and report 30.
    return json{{"issues", std::move(issues)},
            {"members", std::move(members)},
            {"mode", "crowd"},
            {"pattern", crowd.pattern},
            {"project", project},
            {"query", params.name},
            {"score", score_or_null(crowd.score)},
            {"total", crowd.members.size()}};
}

Result<json> find_crowd(const FindContext& context, const FindParams& params) {
    return crowd_document(crowd_of(context, params), params, context.project);
}

}  // namespace corv::mcp
