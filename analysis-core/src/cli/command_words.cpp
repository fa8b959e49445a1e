/*
 * Maps a command word to the function that turns a word list into a CliCommand. One constant table
 * holds full names and aliases alike; an alias is a second row with the same parser, so the parsed
 * command does not tell which of the two was typed. All rows share one function type, so a
 * template wraps each command's own parser, and agent has a wrapper of its own. The yes-or-no test
 * is built on the lookup, so the two cannot disagree.
 */
#include "cli/command_words.h"

#include <array>
#include <utility>

namespace corv::cli {

namespace {

// Adapts a command's own parser to the variant.
template <auto Parse>
Result<CliCommand> parse_into_variant(std::span<const std::string> words) {
    // Parse is a template argument, so each instantiation is a plain function whose address fits
    // CommandParser. An error is passed on as it is; on success the command's own struct is moved
    // into the variant.
    auto parsed = Parse(words);
    if (!parsed) return parsed.take_error();
    return CliCommand(std::move(*parsed));
}

// `agent` is `auto` with the agent bundle switched on.
Result<CliCommand> parse_agent(std::span<const std::string> words) {
    auto parsed = parse_auto_args(words);
    if (!parsed) return parsed.take_error();
    // Set after parsing, so these values win over whatever the words asked for. The variant holds
    // the same type as for auto, and only the fields carry the difference.
    parsed->for_agent_feed = true;
    parsed->agent_json = true;
    return CliCommand(std::move(*parsed));
}

struct CommandWord {
    std::string_view word;
    CommandParser parse;
};

// The size is written out: a row too many fails to compile, but a row too few leaves an empty word
// with a null parser at the end, so change the number together with the rows. Keep the words
// unique, since the first match wins and a later duplicate would never be reached.
constexpr std::array<CommandWord, 60> kCommandWords = {{
    {"auto", parse_into_variant<parse_auto_args>},
    {"agent", parse_agent},
    {"scan", parse_into_variant<parse_scan_args>},
    {"watch", parse_into_variant<parse_watch_args>},
    {"tree", parse_into_variant<parse_tree_args>},
    {"slice", parse_into_variant<parse_slice_args>},
    {"s", parse_into_variant<parse_slice_args>},
    {"context", parse_into_variant<parse_context_args>},
    {"repo-view", parse_into_variant<parse_repo_view_args>},
    {"find", parse_into_variant<parse_find_args>},
    {"f", parse_into_variant<parse_find_args>},
    {"occurrences", parse_into_variant<parse_occurrences_args>},
    {"findings", parse_into_variant<parse_findings_args>},
    {"dead", parse_into_variant<parse_dead_args>},
    {"d", parse_into_variant<parse_dead_args>},
    {"unused", parse_into_variant<parse_dead_args>},
    {"cycles", parse_into_variant<parse_cycles_args>},
    {"c", parse_into_variant<parse_cycles_args>},
    {"trace", parse_into_variant<parse_trace_args>},
    {"commands", parse_into_variant<parse_commands_args>},
    {"events", parse_into_variant<parse_events_args>},
    {"pipelines", parse_into_variant<parse_pipelines_args>},
    {"insights", parse_into_variant<parse_insights_args>},
    {"manifests", parse_into_variant<parse_manifests_args>},
    {"info", parse_into_variant<parse_info_args>},
    {"lint", parse_into_variant<parse_lint_args>},
    {"report", parse_into_variant<parse_report_args>},
    {"prism", parse_into_variant<parse_prism_args>},
    {"help", parse_into_variant<parse_help_args>},
    {"query", parse_into_variant<parse_query_args>},
    {"q", parse_into_variant<parse_query_args>},
    {"body", parse_into_variant<parse_body_args>},
    {"diff", parse_into_variant<parse_diff_args>},
    {"crowd", parse_into_variant<parse_crowd_args>},
    {"tagmap", parse_into_variant<parse_tagmap_args>},
    {"twins", parse_into_variant<parse_twins_args>},
    {"t", parse_into_variant<parse_twins_args>},
    {"suppress", parse_into_variant<parse_suppress_args>},
    {"suppressions", parse_into_variant<parse_suppressions_args>},
    {"routes", parse_into_variant<parse_routes_args>},
    {"dist", parse_into_variant<parse_dist_args>},
    {"coverage", parse_into_variant<parse_coverage_args>},
    {"sniff", parse_into_variant<parse_sniff_args>},
    {"impact", parse_into_variant<parse_impact_args>},
    {"i", parse_into_variant<parse_impact_args>},
    {"focus", parse_into_variant<parse_focus_args>},
    {"hotspots", parse_into_variant<parse_hotspots_args>},
    {"follow", parse_into_variant<parse_follow_args>},
    {"layoutmap", parse_into_variant<parse_layoutmap_args>},
    {"zombie", parse_into_variant<parse_zombie_args>},
    {"health", parse_into_variant<parse_health_args>},
    {"h", parse_into_variant<parse_health_args>},
    {"audit", parse_into_variant<parse_audit_args>},
    {"doctor", parse_into_variant<parse_doctor_args>},
    {"env-truth", parse_into_variant<parse_env_truth_args>},
    {"envtruth", parse_into_variant<parse_env_truth_args>},
    {"plan", parse_into_variant<parse_plan_args>},
    {"p", parse_into_variant<parse_plan_args>},
    {"cache", parse_into_variant<parse_cache_args>},
    {"prune-old-artifacts", parse_into_variant<parse_prune_old_artifacts_args>},
}};

}  // namespace

CommandParser find_command_parser(std::string_view word) {
    for (const CommandWord& entry : kCommandWords) {
        if (entry.word == word) return entry.parse;
    }
    // Callers must test for null before calling the result. The empty word ends here too, as long
    // as all 60 rows are filled.
    return nullptr;
}

bool is_command_word(std::string_view word) { return find_command_parser(word) != nullptr; }

}  // namespace corv::cli
