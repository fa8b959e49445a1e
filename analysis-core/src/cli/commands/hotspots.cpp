/*
 * Ranks the files of a snapshot by how many distinct files import them and prints the list as
 * importance bands or as a JSON array. Degrees are counted from the graph's edges, then filtered,
 * sorted and cut to the limit, in that order. Both renderers take the ranked list as it is and
 * derive the band from the in-degree, so text and JSON put a file in the same band.
 */
#include "cli/commands/hotspots.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "findings/dependents/direct_importers.h"
#include "findings/dependents/unknown_dependents.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

struct Band {
    std::string_view word;
    std::string_view header;
    std::uint64_t min_in_degree;
};

// Highest first: an entry belongs to the first band it reaches.
constexpr std::array<Band, 4> kBands = {{
    {"CORE", "CORE (10+ importers):", 10},
    {"SHARED", "SHARED (3-9 importers):", 3},
    {"PERIPHERAL", "PERIPHERAL (1-2 importers):", 1},
    {"LEAF", "LEAF (0 importers):", 0},
}};

// The last band starts at 0, so the search finds a match for every unsigned count and the result
// can be dereferenced. A count of 10 gives CORE, 9 and 3 give SHARED, 2 gives PERIPHERAL. The
// reference points into kBands itself, which the text renderer relies on when it compares
// addresses.
const Band& band_of(std::uint64_t in_degree) {
    return *std::find_if(kBands.begin(), kBands.end(),
                         [in_degree](const Band& band) { return in_degree >= band.min_in_degree; });
}

std::string entry_line(const HotspotEntry& entry, bool coupling) {
    const std::string path = output::visible(entry.path);
    // Leaves get their own layout with the same column widths: "in:0" is padded with spaces to the
    // width of a three-digit count, and without coupling eight spaces replace the bracketed
    // number, so the paths still line up.
    if (entry.in_degree == 0) {
        return coupling ? fmt::format("  [in:0   out:{:3}] {}\n", entry.out_degree, path) : "        " + path + "\n";
    }
    return coupling ? fmt::format("  [in:{:3} out:{:3}] {}\n", entry.in_degree, entry.out_degree, path)
                    : fmt::format("  [{:>3}] {}\n", entry.in_degree, path);
}

}  // namespace

std::vector<HotspotEntry> rank_hotspots(const snapshot::Snapshot& snapshot, const HotspotsCommand& command) {
    CountByPath in_degree;
    CountByPath out_degree;
    in_degree.reserve(snapshot.files.size());
    out_degree.reserve(snapshot.files.size());
    // Each file starts with 0 in both maps. Without this, files that no edge touches would be
    // missing from the result, and with them many of the leaves.
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        in_degree.emplace(file.path, 0);
        out_degree.emplace(file.path, 0);
    }
    // In-degree counts distinct direct importers; every edge adds to its
    // importer's out-degree.
    const analyzer::findings::DirectImporters importers(snapshot.edges);
    importers.for_each_target([&in_degree](std::string_view target, auto found) {
        in_degree.insert_or_assign(std::string(target), found.size());
    });
    // Two edges from a.ts to b.ts raise the out-degree of a.ts by 2, but the in-degree of b.ts by
    // only 1.
    for (const snapshot::GraphEdge& edge : snapshot.edges) ++out_degree[edge.from];
    std::vector<HotspotEntry> entries = hotspot_entries(in_degree, out_degree);
    std::erase_if(entries, [&command](const HotspotEntry& entry) {
        // With --leaves the minimum is ignored. A minimum of 0 filters nothing, the same as none
        // given.
        if (command.leaves) return entry.in_degree != 0;
        return command.min && *command.min != 0 && entry.in_degree < *command.min;
    });
    if (command.leaves) {
        // A file whose dependents the graph cannot know is no leaf.
        const analyzer::findings::UnknownDependents unknown(snapshot);
        // The views point at the paths inside the snapshot's files, which outlive this set.
        std::unordered_set<std::string_view> unsure;
        for (const snapshot::FileAnalysis& file : snapshot.files) {
            if (unknown.reason(file)) unsure.insert(file.path);
        }
        std::erase_if(entries, [&unsure](const HotspotEntry& entry) { return unsure.contains(entry.path); });
    }
    // The entries arrive in hash map order, so the path tie-break is what makes the output
    // repeatable. Sorting has to come before the cut below, which keeps the front of the list.
    std::stable_sort(entries.begin(), entries.end(), [](const HotspotEntry& a, const HotspotEntry& b) {
        return a.in_degree != b.in_degree ? a.in_degree > b.in_degree : a.path < b.path;
    });
    const std::uint64_t limit = command.limit.value_or(kDefaultHotspotLimit);
    if (entries.size() > limit) entries.resize(limit);
    return entries;
}

std::string render_hotspots_text(const std::vector<HotspotEntry>& entries, std::size_t file_count,
                                 const HotspotsCommand& command) {
    std::string out = fmt::format("\nImport Hotspots ({} files analyzed)\n\n", file_count);
    for (const Band& band : kBands) {
        std::string lines;
        for (const HotspotEntry& entry : entries) {
            // Bands are told apart by address, which works because band_of returns an element of
            // the same array. Entries keep their ranked order inside a band, and a band without
            // entries prints no header.
            if (&band_of(entry.in_degree) == &band) lines += entry_line(entry, command.coupling);
        }
        if (!lines.empty()) out += std::string(band.header) + "\n" + lines + "\n";
    }
    if (entries.empty()) out += "  No files match the filter criteria.\n\n";
    out += fmt::format("Showing {} of {} files (--limit {})\n", entries.size(), file_count,
                       command.limit.value_or(kDefaultHotspotLimit));
    if (command.leaves) {
        out += "Filtered to leaf nodes only (--leaves)\n";
    } else if (command.min && *command.min != 0) {
        out += fmt::format("Filtered to files with {} + importers (--min)\n", *command.min);
    }
    return out;
}

std::string render_hotspots_json(const std::vector<HotspotEntry>& entries) {
    // Starting from an explicit array makes an empty result print as [] and not as null. Paths go
    // in unaltered here, while the text output passes them through output::visible.
    nlohmann::json array = nlohmann::json::array();
    for (const HotspotEntry& entry : entries) {
        array.push_back({{"category", std::string(band_of(entry.in_degree).word)},
                         {"in_degree", entry.in_degree},
                         {"out_degree", entry.out_degree},
                         {"path", entry.path}});
    }
    return json::value_to_text(array);
}

Exit run_hotspots_command(const HotspotsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing import hotspots...");
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(command.root.value_or("."), flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const std::vector<HotspotEntry> entries = rank_hotspots(*snapshot, command);
    // The file count is read before the snapshot is moved away. It covers all files in the
    // snapshot, not just those left after filtering, and the entries stay usable because they hold
    // their own path strings.
    const std::size_t file_count = snapshot->files.size();
    memory::leave_to_exit(std::move(*snapshot));
    finish_handler_progress(progress, fmt::format("Analyzed {} files", file_count));
    platform::write_stdout(flags.json ? render_hotspots_json(entries) + "\n"
                                      : render_hotspots_text(entries, file_count, command));
    return Exit{0};
}

}  // namespace corv::cli
