/*
 * Derives orphan files and shadow exports from a snapshot and formats the latter as text. Orphans
 * start from importer counts per path, lose the files whose dependents cannot be known, and are
 * then sorted. Shadow exports instead join twin groups with the import counts of the export index.
 */
#include "cli/commands/unused_code.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>
#include <unordered_map>

#include "findings/dependents/direct_importers.h"
#include "findings/dependents/unknown_dependents.h"
#include "findings/twins/export_index.h"
#include "output/visible_text.h"

namespace corv::cli {

namespace findings = analyzer::findings;

CountByPath count_importers(const snapshot::Snapshot& snapshot) {
    CountByPath importers;
    importers.reserve(snapshot.files.size());
    // Seeding each file with 0 is what makes a file without importers visible at all; the edges
    // alone would never mention it.
    for (const snapshot::FileAnalysis& file : snapshot.files) importers.emplace(file.path, 0);
    findings::DirectImporters(snapshot.edges).for_each_target([&importers](std::string_view target, auto found) {
        // Overwrites the seeded 0. An `emplace` would leave the existing entry alone, and each
        // imported file would still count as having no importer.
        importers.insert_or_assign(std::string(target), found.size());
    });
    return importers;
}

std::vector<OrphanFile> sorted_orphan_files(const snapshot::Snapshot& snapshot, bool include_tests) {
    std::vector<OrphanFile> orphans = select_orphan_files(count_importers(snapshot), snapshot.files, include_tests);
    // A file whose dependents the graph cannot know is no orphan.
    const findings::UnknownDependents unknown(snapshot);
    // The keys are views into the snapshot's paths and the values point at its records, so the map
    // is valid only while the snapshot stays unchanged.
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> records;
    records.reserve(snapshot.files.size());
    for (const snapshot::FileAnalysis& file : snapshot.files) records.emplace(file.path, &file);
    std::erase_if(orphans, [&](const OrphanFile& orphan) {
        const auto record = records.find(orphan.path);
        // An orphan without a record in the snapshot cannot be asked for a reason and stays in the
        // list.
        return record != records.end() && unknown.reason(*record->second).has_value();
    });
    std::sort(orphans.begin(), orphans.end(), [](const OrphanFile& a, const OrphanFile& b) {
        // The path breaks ties so that the order is the same on every run: `b` with 90 lines comes
        // before `a` and `c` with 40 each.
        return a.loc != b.loc ? a.loc > b.loc : a.path < b.path;
    });
    return orphans;
}

std::uint64_t total_loc(const std::vector<OrphanFile>& orphans) {
    std::uint64_t total = 0;
    for (const OrphanFile& orphan : orphans) total += orphan.loc;
    return total;
}

std::vector<ShadowExport> find_shadow_exports(const std::vector<findings::ExactTwin>& twins,
                                              const std::vector<snapshot::FileAnalysis>& files, bool include_tests) {
    const std::vector<findings::ExportIndexEntry> index = findings::index_exports_by_symbol(files, include_tests);
    if (index.empty()) return {};
    // (file, name) joined by a NUL, which neither holds.
    std::unordered_map<std::string, std::uint64_t> imports_of;
    imports_of.reserve(index.size());
    const auto key = [](std::string_view file, std::string_view name) {
        // The separator keeps different pairs apart: without it, file `ab` with name `c` and file
        // `a` with name `bc` would both become `abc`.
        std::string joined(file);
        joined += '\0';
        joined += name;
        return joined;
    };
    for (const findings::ExportIndexEntry& entry : index) imports_of[key(entry.file_path, entry.name)] = entry.import_count;

    std::vector<ShadowExport> shadows;
    for (const findings::ExactTwin& twin : twins) {
        std::uint64_t dead = 0;
        for (const findings::TwinLocation& location : twin.locations) {
            const auto found = imports_of.find(key(location.file_path, twin.name));
            // Only an indexed export with a count of 0 is dead. A location missing from the index,
            // for instance because the index was built without it, is not counted as dead but
            // still counts in the group's total.
            if (found != imports_of.end() && found->second == 0) ++dead;
        }
        // Import counts of 0, 2 and 0 give 2 dead of 3, and the group is reported. Counts of 0, 0
        // and 0 give 3 of 3 and are left out, as are groups with no dead location.
        if (dead >= 1 && dead < twin.locations.size()) shadows.push_back({twin.name, twin.locations.size(), dead});
    }
    return shadows;
}

std::string shadow_exports_text(const std::vector<ShadowExport>& shadows) {
    std::string out = fmt::format("\nShadow Exports ({}):\n", shadows.size());
    for (const ShadowExport& shadow : shadows) {
        out += fmt::format("  {} exported by {} files, {} dead\n", output::visible(shadow.name), shadow.total_locations,
                           shadow.dead_locations);
    }
    if (shadows.empty()) out += "  (none)\n";
    return out;
}

}  // namespace corv::cli
