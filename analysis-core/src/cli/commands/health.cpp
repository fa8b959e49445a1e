#include "cli/commands/health.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/commands/handler_helpers.h"
#include "cli/commands/snapshot_frame.h"
#include "cli/commands/structural_checks.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "output/paint.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "platform/terminal.h"

namespace corv::cli {

namespace findings = analyzer::findings;
using output::Tint;

namespace {

constexpr std::size_t kTopNames = 3;

struct HealthCounts {
    std::uint64_t cycles = 0;
    CycleCounts cycle_kinds;
    std::uint64_t dead = 0;
    std::uint64_t dead_high = 0;
    std::uint64_t twin_groups = 0;
    std::vector<std::string> top_dead_files;  // "a.ts (2 dead)"
    std::vector<std::string> top_twins;       // "format (3 files)"
};

// The path's last component, or the whole path when that is no plain name.
std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == ".." ? path : last;
}

std::vector<CountedName> ranked(std::vector<CountedName> names) {
    sort_counted_names(names);
    if (names.size() > kTopNames) names.resize(kTopNames);
    return names;
}

HealthCounts count_findings(const StructuralFindings& found) {
    HealthCounts counts;
    counts.cycles = found.cycles.size();
    counts.cycle_kinds = found.cycle_kinds;
    counts.dead = found.dead.size();
    counts.dead_high = found.dead_high;
    counts.twin_groups = found.twins.size();

    std::map<std::string, std::uint64_t> per_file;
    for (const findings::DeadExport& entry : found.dead) ++per_file[entry.file];
    std::vector<CountedName> files;
    for (const auto& [path, count] : per_file) files.push_back({path, count});
    for (const CountedName& file : ranked(std::move(files))) {
        counts.top_dead_files.push_back(fmt::format("{} ({} dead)", output::visible(file_name_of(file.name)), file.count));
    }

    std::vector<CountedName> symbols;
    for (const findings::ExactTwin& twin : found.twins) {
        std::set<std::string> distinct;
        for (const findings::TwinLocation& location : twin.locations) distinct.insert(location.file_path);
        symbols.push_back({twin.name, distinct.size()});
    }
    for (const CountedName& symbol : ranked(std::move(symbols))) {
        counts.top_twins.push_back(fmt::format("{} ({} files)", output::visible(symbol.name), symbol.count));
    }
    return counts;
}

std::string join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

std::string health_text(const HealthCounts& counts, const output::Painter& paint) {
    const std::string ok = paint(Tint::Green, "[OK]");
    std::string out = fmt::format("\n{}\n\n", paint(Tint::Bold, "Health Check Summary"));
    if (counts.cycles == 0) {
        out += fmt::format("Cycles:      {} (none detected)\n", ok);
    } else {
        const Tint total_tint = counts.cycle_kinds.breaking > 0 ? Tint::Red : Tint::Yellow;
        out += fmt::format("Cycles:      {} ({} high-risk, {} structural)\n",
                           paint(total_tint, fmt::format("{} total", counts.cycles)),
                           paint(Tint::Red, std::to_string(counts.cycle_kinds.breaking)),
                           paint(Tint::Yellow, std::to_string(counts.cycle_kinds.structural)));
    }
    if (counts.dead == 0) {
        out += fmt::format("Dead:        {} (none detected)\n", ok);
    } else {
        out += fmt::format("Dead:        {} high confidence, {} low\n",
                           paint(Tint::Green, std::to_string(counts.dead_high)),
                           paint(Tint::Yellow, std::to_string(counts.dead - counts.dead_high)));
        out += "             top files: " + join(counts.top_dead_files) + "\n";
    }
    if (counts.twin_groups == 0) {
        out += fmt::format("Twins:       {} (none detected)\n", ok);
    } else {
        out += fmt::format("Twins:       {} duplicate symbol groups\n",
                           paint(Tint::Yellow, std::to_string(counts.twin_groups)));
        out += "             top: " + join(counts.top_twins) + "\n";
    }
    out += "\n";
    out += paint(Tint::Dim, "Scope: this summary measures cycles, dead exports, and exact-twin groups only.") + "\n";
    out += paint(Tint::Dim, "Not covered here: duplicate exports, insights, barrel chaos, coverage gaps, route twins.") +
           "\n";
    out += fmt::format("Run {}, {}, {}, {}, {} for the broader surface.\n", paint(Tint::Dim, "`corv findings`"),
                       paint(Tint::Dim, "`corv insights`"), paint(Tint::Dim, "`corv twins`"),
                       paint(Tint::Dim, "`corv coverage`"), paint(Tint::Dim, "`corv routes`"));
    // The twins command takes no --strict: the plain command is the one to run.
    out += fmt::format("Drill into this summary with {}, {}, {}.\n", paint(Tint::Dim, "`corv cycles`"),
                       paint(Tint::Dim, "`corv dead`"), paint(Tint::Dim, "`corv twins`"));
    out += "\n";
    return out;
}

std::string health_json(const HealthCounts& counts) {
    const nlohmann::json scope = {
        {"covered", {"cycles", "dead_exports", "exact_twin_groups"}},
        {"doctrine_note", "narrow OK on this surface does not imply broad OK across the repo"},
        {"not_covered",
         {"duplicate_export_groups (see `corv findings`)",
          "insights / huge files / missing handlers (see `corv insights`)",
          "barrel chaos / missing index.ts / inconsistent paths (see `corv twins`)",
          "coverage gaps (see `corv coverage`)", "route twins (see `corv routes`)"}}};
    const nlohmann::json document = {
        {"cycles",
         {{"high_risk", counts.cycle_kinds.breaking}, {"structural", counts.cycle_kinds.structural}, {"total", counts.cycles}}},
        {"dead_exports",
         {{"high_confidence", counts.dead_high}, {"low_confidence", counts.dead - counts.dead_high}, {"total", counts.dead}}},
        {"scope", scope},
        {"twins", {{"total", counts.twin_groups}}}};
    return json::value_to_text(document) + "\n";
}

}  // namespace

Exit run_health_command(const HealthCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Running health check...");
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    StructuralFindings found = run_structural_checks(*snapshot, root, command.include_tests, flags);
    const HealthCounts counts = count_findings(found);
    memory::leave_to_exit(std::move(found));
    memory::leave_to_exit(std::move(*snapshot));

    finish_handler_progress(progress, "Health check complete");
    const output::Painter paint(platform::use_color(flags.color, platform::Stream::Stdout));
    platform::write_stdout(flags.json ? health_json(counts) : health_text(counts, paint));
    return Exit{0};
}

}  // namespace corv::cli
