// Section writers shared by the full analysis document and the agent
// payload: the git object, barrel and dead-symbol items, the top duplicate
// clusters, the per-command items and the command-gap objects. Each writes
// one JSON value with its keys in byte order.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "artifacts/analysis_document/analysis_document.h"

namespace corv::analyzer {

struct CommandCounts {
    std::uint64_t frontend = 0;      // F: names the frontend calls
    std::uint64_t backend = 0;       // H: names the backend handles
    std::uint64_t missing = 0;       // M
    std::uint64_t unregistered = 0;  // R
    std::uint64_t unused = 0;        // U
    std::uint64_t names = 0;         // N: distinct names of both sides
};
CommandCounts command_counts(const AnalysisDocument& document);

// A file with more dynamic import sources than this is flagged as having many.
inline constexpr std::size_t kManyDynamicSources = 5;

// The shown views: empty when the options hide them.
struct ShownSections {
    std::vector<const RankedDup*> ranked;
    std::vector<const ExportGroup*> clusters;
    std::vector<const ExportGroup*> top_clusters;
    std::uint64_t cluster_count = 0;
    std::uint64_t largest_group = 0;
    std::uint64_t dynamic_imports = 0;  // files with dynamic imports
};
ShownSections shown_sections(const AnalysisDocument& document);

void write_optional_text(json::Writer& writer, const std::optional<std::string>& text);
void write_git(json::Writer& writer, const std::optional<snapshot::GitInfo>& git);
// The first `limit` barrels. The scan never marks a barrel as mixed, so
// every barrel is written unmixed and the mixed counts are 0.
void write_barrel_items(json::Writer& writer, const std::vector<snapshot::BarrelFile>& barrels, std::uint64_t limit);
void write_dead_symbols(json::Writer& writer, const std::vector<DeadSymbol>& symbols, std::uint64_t limit);
void write_top_clusters(json::Writer& writer, const std::vector<const ExportGroup*>& clusters);
// The first `limit` "commands2" items.
void write_command_items(json::Writer& writer, const std::vector<CommandEntry>& entries, std::uint64_t limit);
// {"locations", "name"}
void write_gap(json::Writer& writer, const findings::CommandGap& gap);
// How an unused handler's string evidence is written: every match, or only
// how many there are.
enum class LiteralEvidence { listed, counted };
// {"confidence"?, "locations", "name", "stringLiteralMatches"?}
void write_unused_gap(json::Writer& writer, const findings::CommandGap& gap, LiteralEvidence evidence);
// The first `limit` copies of an array's items; nothing when it is absent.
void write_first_items(json::Writer& writer, const nlohmann::json* items, std::uint64_t limit);

}  // namespace corv::analyzer
