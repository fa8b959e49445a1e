/*
 * Looks up each dead export in the semantic facts by a key of file and symbol, and drops or
 * discounts those the facts account for. One predicate, `explained`, serves both the removal and
 * the plain count, so the two agree on what remains; passing counters to it is the only
 * difference. After the removal, the counters are topped up from the facts themselves, so their
 * sum can exceed the number of records removed.
 */
#include "findings/findings_payload/semantic_suppression.h"

#include <algorithm>
#include <set>
#include <string>
#include <variant>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::IdiomTag;

bool marks_public_or_metadata(const std::vector<IdiomTag>& tags) {
    return std::any_of(tags.begin(), tags.end(), [](const IdiomTag& tag) {
        return std::holds_alternative<snapshot::idiom_classifier::PublicEntrypoint>(tag.classifier) ||
               std::holds_alternative<snapshot::idiom_classifier::Metadata>(tag.classifier);
    });
}

// Custom tags alone do not explain a record; one tag of another kind is enough.
bool has_catalogued_tag(const std::vector<IdiomTag>& tags) {
    return std::any_of(tags.begin(), tags.end(), [](const IdiomTag& tag) {
        return !std::holds_alternative<snapshot::idiom_classifier::Custom>(tag.classifier);
    });
}

// Raises exactly one counter per reached record; a record with no stored reason, or with a reason
// of another kind, counts as an idiom.
void count_reached(const snapshot::SemanticFacts& facts, const std::string& key, SuppressionCounts& counts) {
    const auto reason = facts.reachability.reasons.find(key);
    if (reason != facts.reachability.reasons.end()) {
        if (std::holds_alternative<snapshot::reach_reason::DispatchHandler>(reason->second)) {
            ++counts.shell_reachable_by_dispatch;
            return;
        }
        if (std::holds_alternative<snapshot::reach_reason::PhonyMakeTarget>(reason->second)) {
            ++counts.make_metadata_suppressed;
            return;
        }
    }
    ++counts.idiom_suppressed;
}

// Without reached symbols or idiom tags nothing is explained: a long list
// is not worth a key per record.
bool explains_any(const snapshot::SemanticFacts& facts) {
    return !facts.reachability.reached_symbols.empty() || !facts.idiom_tags.empty();
}

// Whether the facts explain the record, counted by reason when `counts` is given.
bool explained(const DeadExport& record, const snapshot::SemanticFacts& facts, SuppressionCounts* counts) {
    const std::string key = record.file + "::" + record.symbol;
    // Reachability is tested before the tags, so a record that is both reached and tagged is
    // counted once, by its reach reason.
    if (facts.reachability.reached_symbols.contains(key)) {
        if (counts) count_reached(facts, key, *counts);
        return true;
    }
    const auto tags = facts.idiom_tags.find(key);
    if (tags == facts.idiom_tags.end() || !has_catalogued_tag(tags->second)) return false;
    if (!counts) return true;
    if (marks_public_or_metadata(tags->second) && is_makefile_path(record.file)) {
        ++counts->make_metadata_suppressed;
    } else {
        ++counts->idiom_suppressed;
    }
    return true;
}

}  // namespace

bool is_makefile_path(std::string_view path) {
    const std::string lower = text::ascii_lower(path);
    // The separator before the name matters: "src/Makefile" matches, while "src/mymakefile" does
    // not.
    return lower == "makefile" || lower.ends_with("/makefile") || lower.ends_with("\\makefile") ||
           lower.ends_with(".mk") || lower.ends_with(".make");
}

SuppressionCounts suppress_explained_dead_exports(std::vector<DeadExport>& dead, const snapshot::SemanticFacts& facts) {
    SuppressionCounts counts;
    if (explains_any(facts)) {
        // The predicate also counts, which works because `std::erase_if` applies it once to each
        // record.
        std::erase_if(dead, [&](const DeadExport& record) { return explained(record, facts, &counts); });
    }

    // Each makefile with a public or metadata tag adds one, however many of its symbols are
    // tagged, on top of the records counted during the removal.
    std::set<std::string> makefiles;
    for (const auto& [key, tags] : facts.idiom_tags) {
        // A key without "::" is taken whole as the file, since `substr` accepts `npos` as the
        // length.
        const std::string file = key.substr(0, key.find("::"));
        if (!file.empty() && is_makefile_path(file) && marks_public_or_metadata(tags)) makefiles.insert(file);
    }
    counts.make_metadata_suppressed += static_cast<std::uint32_t>(makefiles.size());
    // When no removed record was reached by dispatch, the count falls back to all dispatch reasons
    // in the facts: 0 removed and 4 reasons give 4, but 1 removed stays 1.
    if (counts.shell_reachable_by_dispatch == 0) {
        counts.shell_reachable_by_dispatch = static_cast<std::uint32_t>(
            std::count_if(facts.reachability.reasons.begin(), facts.reachability.reasons.end(), [](const auto& entry) {
                return std::holds_alternative<snapshot::reach_reason::DispatchHandler>(entry.second);
            }));
    }
    return counts;
}

std::uint64_t count_unexplained_dead_exports(const std::vector<DeadExport>& dead, const snapshot::SemanticFacts* facts) {
    if (!facts || !explains_any(*facts)) return dead.size();
    return static_cast<std::uint64_t>(std::count_if(dead.begin(), dead.end(), [&](const DeadExport& record) {
        return !explained(record, *facts, nullptr);
    }));
}

}  // namespace corv::analyzer::findings
