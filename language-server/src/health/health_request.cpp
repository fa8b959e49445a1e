/*
 * Turns a loaded snapshot into the `corvane/health` answer in two steps: gather_health_facts
 * collects the facts, then health_result builds the JSON from them without going back to the
 * snapshot. The score is worked out once, from score_counts, and drives both the status and the
 * last recommended action, so those two agree. The other numbers come from the summary, the
 * hotspot list and the snapshot's age. Nothing is kept between requests.
 */
#include "language-server/src/health/health_request.h"

#include <chrono>

#include <fmt/format.h>

#include "findings/dependents/importer_ranking.h"
#include "findings/health/health_score.h"
#include "findings/health/snapshot_health_counts.h"
#include "session/context_snapshot.h"
#include "snapshot/git_state.h"

namespace corv::lsp::health {

namespace findings = analyzer::findings;

namespace {

// The follow request's hotspot view has its own constant of 10 in follow_views.h; changing one
// alone makes the two requests disagree on what a hotspot is.
constexpr std::uint64_t kHotspotImporters = 10;  // at least
constexpr std::size_t kTopHotspots = 3;
constexpr std::size_t kMaxRisks = 8;
// This limit and the next must be exceeded, not just reached: 5 high-confidence dead exports give
// no prune action and 6 do; 10 twin groups give no audit action and 11 do.
constexpr std::uint64_t kPruneAbove = 5;
constexpr std::uint64_t kAuditAbove = 10;
constexpr std::uint8_t kGreenFrom = 80;
constexpr std::uint8_t kYellowFrom = 50;

nlohmann::json risk(std::string_view kind, std::string file, std::string_view severity, std::string message) {
    return {{"kind", kind}, {"file", std::move(file)}, {"severity", severity}, {"message", std::move(message)}};
}

// The order of the pushes is the ranking, because the cut at the end drops from the back: with two
// cycle entries, three dead files and two twins, seven places are taken and just one hotspot fits.
nlohmann::json top_risks(const HealthFacts& facts) {
    const findings_summary::FindingsSummary& summary = facts.summary;
    nlohmann::json risks = nlohmann::json::array();
    if (summary.cycles_breaking > 0) {
        risks.push_back(
            risk("cycle", "", "high", fmt::format("{} breaking cycle(s) — fix before refactor", summary.cycles_breaking)));
    }
    if (summary.cycles_structural > 0) {
        risks.push_back(risk("cycle", "", "medium", fmt::format("{} structural cycle(s)", summary.cycles_structural)));
    }
    for (const std::string& label : summary.top_dead_files) {
        risks.push_back(risk("dead_export", label, "medium", "dead exports concentrated: " + label));
    }
    for (const std::string& label : summary.top_twins) risks.push_back(risk("twin", "", "low", "twin group: " + label));
    for (std::size_t at = 0; at < facts.hotspots.size() && at < kTopHotspots; ++at) {
        const findings::CountedName& hotspot = facts.hotspots[at];
        risks.push_back(risk("hotspot", hotspot.name, "low", fmt::format("{} importers — high fan-in", hotspot.count)));
    }
    // The size check must stay: begin() + kMaxRisks would pass the end of a shorter array.
    if (risks.size() > kMaxRisks) risks.erase(risks.begin() + kMaxRisks, risks.end());
    return risks;
}

}  // namespace

std::uint64_t snapshot_age_seconds(std::string_view generated_at, std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto instant = session::parse_rfc3339(generated_at);
    if (!instant) return 0;
    // The cast is needed because the clock's tick can be coarser than a nanosecond, and chrono
    // refuses such a lossy conversion when it is implicit.
    const system_clock::time_point generated =
        system_clock::time_point(duration_cast<system_clock::duration>(seconds(instant->first) + nanoseconds(instant->second)));
    if (generated > now) return 0;
    // Fractions are cut off, so 1.9 seconds count as 1.
    return static_cast<std::uint64_t>(duration_cast<seconds>(now - generated).count());
}

nlohmann::json recommended_actions(const HealthFacts& facts, std::uint8_t score) {
    nlohmann::json actions = nlohmann::json::array();
    if (facts.stale) actions.push_back("Run `corv scan --full-scan` — snapshot is stale");
    if (facts.summary.cycles_breaking > 0) actions.push_back("Resolve breaking cycles (`corv cycles --json`)");
    if (facts.summary.dead_high > kPruneAbove) {
        actions.push_back("Prune high-confidence dead exports (`corv dead --confidence high`)");
    }
    if (facts.summary.twin_groups > kAuditAbove) actions.push_back("Audit twin groups (`corv twins --json`)");
    // The text repeats the value of kYellowFrom, so change both together.
    if (score < kYellowFrom) actions.push_back("Block destructive refactors until score ≥ 50");
    return actions;
}

std::string_view health_status(std::uint8_t score) {
    return score >= kGreenFrom ? "green" : score >= kYellowFrom ? "yellow" : "red";
}

HealthFacts gather_health_facts(const snapshot::Snapshot& snapshot, const std::filesystem::path& root,
                                std::chrono::system_clock::time_point now) {
    HealthFacts facts;
    facts.summary = findings_summary::snapshot_dead_exports(snapshot, root);
    facts.score_counts = findings::snapshot_health_counts(snapshot);
    // The full list is kept, since health_result reports its size; top_risks shows at most three
    // of its entries.
    facts.hotspots = findings::rank_by_direct_importers(snapshot.edges, kHotspotImporters);
    facts.stale = snapshot::snapshot_commit_differs_from_head(snapshot.metadata, root);
    facts.age_seconds = snapshot_age_seconds(snapshot.metadata.generated_at, now);
    return facts;
}

nlohmann::json health_result(const HealthFacts& facts, bool include_top_risks) {
    const std::uint8_t score = findings::score_health(facts.score_counts).score;
    // `top_risks` is an empty array when it was not asked for, so clients find the member either
    // way.
    return {{"health_score", score},
            {"status", health_status(score)},
            {"cycles", facts.summary.cycles},
            {"dead_exports", facts.summary.dead},
            {"twins", facts.summary.twin_groups},
            {"hotspots", facts.hotspots.size()},
            {"snapshot_stale", facts.stale},
            {"snapshot_age_seconds", facts.age_seconds},
            {"top_risks", include_top_risks ? top_risks(facts) : nlohmann::json::array()},
            {"recommended_actions", recommended_actions(facts, score)}};
}

void plug_health(backend::Gateway& gateway) {
    gateway.plug("corvane/health", [](const backend::RequestContext& context)
                                       -> Result<nlohmann::json, jsonrpc::ResponseError> {
        const backend::LoadedSnapshot& loaded = *context.snapshot;
        const HealthFacts facts = gather_health_facts(*loaded.snapshot, loaded.root, std::chrono::system_clock::now());
        // A missing member reads as false; one that is not a boolean makes value() throw.
        return health_result(facts, context.params.value("include_top_risks", false));
    });
}

}  // namespace corv::lsp::health
