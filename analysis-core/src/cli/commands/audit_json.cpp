/*
 * Converts the gathered findings into one JSON object. Small converters each build the value of
 * one finding, and a shared helper puts a list of them into its section and applies the limit.
 * Totals are taken from the full lists, so a limit shortens what is listed but never what is
 * counted. Members come out in alphabetical order because the library's default object is a sorted
 * map, so optional members can be added late without disturbing the order.
 */
#include "cli/commands/audit_json.h"

#include <cmath>
#include <functional>

#include <type_traits>
#include <variant>

namespace corv::cli {

namespace findings = analyzer::findings;
using nlohmann::json;

namespace {

// A 32-bit float widened, null when not finite.
json widened(float value) {
    // JSON has no infinity or NaN. Widening keeps the exact float value, so 0.1f appears as
    // roughly 0.100000001 and not as 0.1.
    const double wide = static_cast<double>(value);
    return std::isfinite(wide) ? json(wide) : json(nullptr);
}

json dead_export_json(const findings::DeadExport& entry) {
    // An unknown line is written as null, so the member is there for every entry, whereas open_url
    // below is left out entirely when it has no value. Readers have to handle both forms of
    // absence.
    json item = {{"confidence", entry.confidence},
                 {"file", entry.file},
                 {"is_test", entry.is_test},
                 {"line", entry.line ? json(*entry.line) : json(nullptr)},
                 {"reason", entry.reason},
                 {"symbol", entry.symbol}};
    if (entry.open_url) item["open_url"] = *entry.open_url;
    return item;
}

json twin_json(const findings::ExactTwin& twin) {
    json locations = json::array();
    for (const findings::TwinLocation& location : twin.locations) {
        json item = {{"file_path", location.file_path},
                     {"import_count", location.import_count},
                     {"is_canonical", location.is_canonical},
                     {"kind", location.kind},
                     {"line", location.line}};
        // Added only when present, so locations in one group can differ in their members.
        if (location.signature_fingerprint) item["signature_fingerprint"] = *location.signature_fingerprint;
        locations.push_back(std::move(item));
    }
    // The enum value is used as an index into the name table, so the order of the names must
    // follow the order of the enumerators.
    json group = {{"classification", findings::twin_classification_names[static_cast<std::size_t>(twin.classification)]},
                  {"locations", std::move(locations)},
                  {"name", twin.name}};
    if (twin.signature_similarity) group["signature_similarity"] = widened(*twin.signature_similarity);
    return group;
}

json match_reason_json(const findings::MatchReason& reason) {
    // Each alternative is written as an object whose "type" names it, with its own data beside
    // that tag. The branches are resolved at compile time, which is necessary because a member
    // such as matched exists only in its own alternative. An alternative without a branch still
    // compiles and yields just its type, so a new one with data needs a branch here.
    return std::visit(
        [](const auto& value) -> json {
            using T = std::decay_t<decltype(value)>;
            json tagged = {{"type", T::variant_name}};
            if constexpr (std::is_same_v<T, findings::match_reason::NameMatch>) tagged["matched"] = value.matched;
            if constexpr (std::is_same_v<T, findings::match_reason::ImportSimilarity>) {
                tagged["similarity"] = widened(value.similarity);
            }
            if constexpr (std::is_same_v<T, findings::match_reason::ExportSimilarity>) {
                tagged["similar_to"] = value.similar_to;
            }
            return tagged;
        },
        reason);
}

json crowd_issue_json(const findings::CrowdIssue& issue) {
    return std::visit(
        [](const auto& value) -> json {
            using T = std::decay_t<decltype(value)>;
            // Same tagging as for match reasons: an issue kind that matches no branch below is
            // written with its type alone.
            json tagged = {{"type", T::variant_name}};
            if constexpr (std::is_same_v<T, findings::crowd_issue::NameCollision>) tagged["files"] = value.files;
            if constexpr (std::is_same_v<T, findings::crowd_issue::UsageAsymmetry>) {
                tagged["primary"] = value.primary;
                tagged["underused"] = value.underused;
            }
            if constexpr (std::is_same_v<T, findings::crowd_issue::ExportOverlap>) {
                tagged["files"] = value.files;
                tagged["overlap"] = value.overlap;
            }
            if constexpr (std::is_same_v<T, findings::crowd_issue::Fragmentation>) tagged["categories"] = value.categories;
            return tagged;
        },
        issue);
}

json crowd_json(const findings::Crowd& crowd) {
    json members = json::array();
    for (const findings::CrowdMember& member : crowd.members) {
        json scores = json::array();
        // Each score becomes a two-element array, as in ["a.ts", 0.5], so the list keeps the order
        // of the source and may name a file twice, which an object keyed by file could not do.
        for (const auto& [file, score] : member.similarity_scores) scores.push_back(json::array({file, widened(score)}));
        members.push_back({{"file", member.file},
                           {"importer_count", member.importer_count},
                           {"is_test", member.is_test},
                           {"match_reason", match_reason_json(member.match_reason)},
                           {"similarity_scores", std::move(scores)}});
    }
    json issues = json::array();
    for (const findings::CrowdIssue& issue : crowd.issues) issues.push_back(crowd_issue_json(issue));
    json value = {{"issues", std::move(issues)},
                  {"members", std::move(members)},
                  {"pattern", crowd.pattern},
                  {"score", widened(crowd.score)}};
    if (crowd.context_type) value["context_type"] = findings::name_of(*crowd.context_type);
    return value;
}

// The first min(limit, n) items under `key`, and with a limit its three
// companions.
template <class Item>
void add_items(json& section, const char* key, const std::vector<Item>& items, std::optional<std::uint64_t> limit,
               const std::function<json(const Item&)>& to_json) {
    // The smaller of the two is taken in 64 bits before the cast, so a limit beyond the range of
    // size_t is not cut to a small number. A limit of 0 is a real limit and gives an empty list.
    const std::size_t shown = limit ? static_cast<std::size_t>(std::min<std::uint64_t>(*limit, items.size())) : items.size();
    json array = json::array();
    for (std::size_t i = 0; i < shown; ++i) array.push_back(to_json(items[i]));
    section[key] = std::move(array);
    // Without a limit the three members are absent, not zero or false.
    if (!limit) return;
    section["limit"] = *limit;
    // With 10 items and a limit of 3 the list has 3, omitted is 7 and truncated is true; with a
    // limit of 10, omitted is 0 and truncated is false.
    section["omitted"] = items.size() - shown;
    section["truncated"] = *limit < items.size();
}

}  // namespace

json audit_to_json(const AuditFindings& found, std::optional<std::uint64_t> limit) {
    // The item type is spelled out in each of these calls, because it cannot be deduced from a
    // lambda or function passed where a std::function is expected.
    json crowds = {{"total", found.crowds.size()}};
    add_items<findings::Crowd>(crowds, "clusters", found.crowds, limit, crowd_json);

    json cycles = {{"high_risk", found.structure.cycle_kinds.breaking},
                   {"structural", found.structure.cycle_kinds.structural},
                   {"total", found.structure.cycle_kinds.total()}};
    add_items<findings::CycleClassification>(cycles, "items", found.structure.cycles, limit,
                                             findings::serialize_cycle_classification);

    // dead_high has to count entries of this same list. The low count is an unsigned subtraction
    // and would wrap if it were larger than the list.
    json dead = {{"high_confidence", found.structure.dead_high},
                 {"low_confidence", found.structure.dead.size() - found.structure.dead_high},
                 {"total", found.structure.dead.size()}};
    add_items<findings::DeadExport>(dead, "items", found.structure.dead, limit, dead_export_json);

    // Both totals cover every orphan, including those the limit leaves out of "files".
    json orphans = {{"total", found.orphans.size()}, {"total_loc", total_loc(found.orphans)}};
    add_items<OrphanFile>(orphans, "files", found.orphans, limit, [](const OrphanFile& orphan) {
        return json{{"loc", orphan.loc}, {"path", orphan.path}};
    });

    json shadows = {{"total", found.shadows.size()}};
    add_items<ShadowExport>(shadows, "items", found.shadows, limit, [](const ShadowExport& shadow) {
        return json{{"dead_locations", shadow.dead_locations},
                    {"name", shadow.name},
                    {"total_locations", shadow.total_locations}};
    });

    json twins = {{"total", found.structure.twins.size()}};
    add_items<findings::ExactTwin>(twins, "groups", found.structure.twins, limit, twin_json);

    // The summary has no list and so is not affected by the limit.
    return {{"crowds", std::move(crowds)},
            {"cycles", std::move(cycles)},
            {"dead_exports", std::move(dead)},
            {"orphan_files", std::move(orphans)},
            {"shadow_exports", std::move(shadows)},
            {"summary", {{"total_files", found.file_count}, {"total_loc", found.total_loc}}},
            {"twins", std::move(twins)}};
}

}  // namespace corv::cli
