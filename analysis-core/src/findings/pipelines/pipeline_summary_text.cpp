/*
 * Fills a fixed text template with counts looked up in a loosely typed JSON summary. Two lambdas
 * pin the section name, and both go through one lookup that falls back to 0 at whichever step
 * fails.
 */
#include "findings/pipelines/pipeline_summary_text.h"

#include <fmt/format.h>

#include <cstdint>

namespace corv::analyzer::findings {

namespace {

std::uint64_t count_at(const nlohmann::json& summary, const char* section, const char* key) {
    const nlohmann::json* value = &summary;
    // For section "events" and key "matched" the walk goes summary, events, stats, matched. The
    // object and key checks come first because operator[] on a const value requires the key to
    // exist.
    for (const char* step : {section, "stats", key}) {
        if (!value->is_object() || !value->contains(step)) return 0;
        value = &(*value)[step];
    }
    return value->is_number_unsigned() ? value->get<std::uint64_t>() : 0;
}

}  // namespace

std::string pipeline_summary_text(const nlohmann::json& summary) {
    const auto events = [&](const char* key) { return count_at(summary, "events", key); };
    const auto commands = [&](const char* key) { return count_at(summary, "commands", key); };
    // Risks are counted by array length, so an empty array and a missing one both print 0.
    const bool has_risks = summary.is_object() && summary.contains("risks") && summary["risks"].is_array();
    return fmt::format(
        "Pipeline Summary:\n"
        "  Events: {} emitted, {} listened, {} matched\n"
        "  Ghost emits: {}\n"
        "  Orphan listeners: {}\n"
        "  Commands: {} total ({} FE calls, {} handlers)\n"
        "  Risks: {}\n",
        events("distinctEmitted"), events("distinctListened"), events("matched"), events("ghostCount"),
        events("orphanCount"), commands("total"), commands("withCalls"), commands("withHandlers"),
        has_risks ? summary["risks"].size() : 0);
}

}  // namespace corv::analyzer::findings
