/*
 * Builds the detailed part of the agent report by running one collector per kind of finding over
 * the report sections or the file records. Handlers, duplicates, dead exports and cycles drop
 * repeats with a set of keys already met, so the order in which entries are visited decides which
 * one stays. The lint issues either come from the caller or are found here, and both ways end in
 * the same issue record.
 */
#include "artifacts/agent_report/for_ai_bundle.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <set>
#include <unordered_set>
#include <utility>

#include "discover/file_classifiers.h"
#include "findings/findings_payload/file_lints.h"
#include "findings/listed_entries.h"

namespace corv::analyzer {

namespace {

constexpr std::size_t kLargestFiles = 25;

BundleHandlers collect_bundle_handlers(const std::vector<reports::ReportSection>& sections) {
    BundleHandlers handlers;
    std::unordered_set<std::string> met;  // the first bridge of a name decides
    for (const reports::ReportSection& section : sections) {
        for (const reports::CommandBridge& bridge : section.command_bridges) {
            // The name is recorded before the status is looked at. A first bridge with none of the
            // three statuses therefore also hides later bridges of the same name.
            if (!met.insert(bridge.name).second) continue;
            std::vector<HandlerEntry>* list = bridge.status == "missing_handler"        ? &handlers.missing
                                              : bridge.status == "unused_handler"       ? &handlers.unused
                                              : bridge.status == "unregistered_handler" ? &handlers.unregistered
                                                                                        : nullptr;
            if (list == nullptr) continue;
            HandlerEntry entry{.name = bridge.name, .status = bridge.status};
            for (const auto& [path, line] : bridge.fe_locations) entry.frontend.push_back({path, line});
            if (bridge.be_location) {
                const auto& [path, line, symbol] = *bridge.be_location;
                // An empty symbol becomes an absent one, so the member is left out of the JSON
                // instead of being written as "".
                entry.backend = BackendSite{path, line, symbol.empty() ? std::nullopt : std::optional(symbol)};
            }
            list->push_back(std::move(entry));
        }
    }
    return handlers;
}

// The first section that has a distribution report supplies it; reports of later sections are not
// merged in.
std::optional<reports::DistReport> first_dist(const std::vector<reports::ReportSection>& sections) {
    for (const reports::ReportSection& section : sections) {
        if (section.dist) return section.dist;
    }
    return std::nullopt;
}

// The bundle's own words for the severities (no underscore in "reexport").
std::string_view bundle_severity(reports::DupSeverity severity) {
    switch (severity) {
        case reports::DupSeverity::CrossLangExpected: return "cross_lang_expected";
        case reports::DupSeverity::ReExportOrGeneric: return "reexport_or_generic";
        case reports::DupSeverity::SamePackage: return "same_package";
        case reports::DupSeverity::CrossModule: return "cross_module";
        case reports::DupSeverity::CrossCrate: return "cross_crate";
    }
    // Reached only by a value outside the enumerators, as the switch returns for each of them.
    return "same_package";
}

std::vector<DuplicateEntry> collect_bundle_duplicates(const std::vector<reports::ReportSection>& sections) {
    // Pointers into the sections avoid copying the groups for sorting; the sections must stay
    // unchanged until the entries are built.
    std::vector<const reports::RankedDup*> groups;
    for (const reports::ReportSection& section : sections) {
        for (const reports::RankedDup& dup : section.ranked_dups) groups.push_back(&dup);
    }
    // Highest score first, then by name; groups equal in both keep section order. Sorting has to
    // come before the repeats are dropped, so that the best-scored group of a name and canonical
    // pair is the one kept.
    std::stable_sort(groups.begin(), groups.end(), [](const reports::RankedDup* a, const reports::RankedDup* b) {
        if (a->score != b->score) return a->score > b->score;
        return a->name < b->name;
    });
    std::set<std::pair<std::string_view, std::string_view>> seen;
    std::vector<DuplicateEntry> entries;
    for (const reports::RankedDup* dup : groups) {
        if (!seen.emplace(dup->name, dup->canonical).second) continue;
        entries.push_back({.name = dup->name,
                           .canonical = dup->canonical,
                           .canonical_line = dup->canonical_line,
                           .score = dup->score,
                           .severity = std::string(bundle_severity(dup->severity)),
                           .files = dup->files.size()});
    }
    return entries;
}

// The listed entries only: the summary holds the count.
std::vector<DeadExportEntry> collect_bundle_dead_exports(const std::vector<reports::ReportSection>& sections) {
    std::set<std::pair<std::string_view, std::string_view>> seen;
    std::vector<DeadExportEntry> entries;
    for (const reports::ReportSection& section : sections) {
        for (const findings::DeadExport& dead : section.dead_exports) {
            // The limit counts entries kept, not exports visited, so repeats use up no room. Once
            // it is reached, the remaining sections are not read.
            if (entries.size() == findings::kListedArtifactEntries) return entries;
            if (!seen.emplace(dead.file, dead.symbol).second) continue;
            entries.push_back({dead.symbol, dead.file, dead.line, dead.confidence, dead.reason});
        }
    }
    return entries;
}

// Judges by the text alone and looks nothing up: "./panel" and "panel.ts" pass, "react" does not.
bool is_resolved_specifier(std::string_view specifier) {
    if (specifier.find('/') != std::string_view::npos) return true;
    constexpr std::string_view source_endings[] = {".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs", ".rs", ".py"};
    return std::any_of(std::begin(source_endings), std::end(source_endings),
                       [&](std::string_view ending) { return specifier.ends_with(ending); });
}

std::vector<DynamicImportEntry> collect_bundle_dynamic_imports(const std::vector<reports::ReportSection>& sections) {
    std::vector<DynamicImportEntry> entries;
    for (const reports::ReportSection& section : sections) {
        for (const auto& [file, specifiers] : section.dynamic) {
            DynamicImportEntry entry{.file = file};
            for (const std::string& specifier : specifiers) {
                (is_resolved_specifier(specifier) ? entry.resolved : entry.unresolved).push_back(specifier);
            }
            // A file whose specifier list is empty still gets an entry, with both lists empty.
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::vector<LargestFile> collect_largest_files(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<LargestFile> largest;
    largest.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) largest.push_back({file.path, file.loc});
    const auto larger = [](const LargestFile& a, const LargestFile& b) {
        // Ties are broken by path, which keeps both the order and the choice of the last kept file
        // independent of the input order.
        if (a.loc != b.loc) return a.loc > b.loc;
        return a.path < b.path;
    };
    // With fewer than 25 files all are kept; without this bound the middle iterator below would
    // run past the end.
    const std::size_t kept = std::min(largest.size(), kLargestFiles);
    // Only the kept front part is put in order; the rest is cut off by the resize.
    std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(kept), largest.end(), larger);
    largest.resize(kept);
    return largest;
}

std::vector<CycleEntry> collect_bundle_cycles(const std::vector<reports::ReportSection>& sections) {
    std::unordered_set<std::string> seen;  // kind, then the members joined by "->"
    std::vector<CycleEntry> entries;
    const auto add = [&](std::string_view kind, const std::vector<std::string>& members) -> CycleEntry* {
        // The kind is part of the key, so the same members may appear once as strict and once as
        // lazy. A null return tells the caller that the cycle was already listed.
        if (!seen.insert(fmt::format("{}\n{}", kind, fmt::join(members, "->"))).second) return nullptr;
        // all_of is true for an empty range, so the first test keeps a cycle without members from
        // being marked as a fixture.
        const bool fixture = !members.empty() && std::all_of(members.begin(), members.end(), [](const std::string& path) {
            return is_test_path(path);
        });
        // The pointer goes into the vector and holds only until the next entry is added; callers
        // must use it at once.
        return &entries.emplace_back(CycleEntry{.kind = std::string(kind), .members = members, .fixture = fixture});
    };
    for (const reports::ReportSection& section : sections) {
        // The classes and risks run beside the strict cycles when the
        // section was classified.
        const bool classified = section.circular_import_classes.size() == section.circular_imports.size() &&
                                section.circular_import_risks.size() == section.circular_imports.size();
        for (std::size_t i = 0; i < section.circular_imports.size(); ++i) {
            CycleEntry* entry = add("strict", section.circular_imports[i]);
            // A repeated cycle keeps the class and risk of its first listing. Without matching
            // lengths the index could run past the class or risk list, so both members then stay
            // absent.
            if (entry == nullptr || !classified) continue;
            entry->compilability = section.circular_import_classes[i];
            entry->risk = section.circular_import_risks[i];
        }
        for (const std::vector<std::string>& cycle : section.lazy_circular_imports) add("lazy", cycle);
    }
    return entries;
}

// The finding is taken by value, so a caller can move one in or pass a const one to be copied; its
// strings are then moved out.
BundleLintIssue bundle_issue(const std::string& file, lint::LintFinding finding) {
    return {file, finding.line, std::move(finding.rule), std::move(finding.severity), std::move(finding.message)};
}

}  // namespace

BundleLints lint_bundle_files(const std::vector<snapshot::FileAnalysis>& files, const std::string& project) {
    std::vector<findings::FileLintResults> results =
        findings::lint_each_file(files, {std::filesystem::path(project)}, {.ts = true, .memory = true});
    BundleLints lints;
    // The results run parallel to the files, one per file at the same index, and the issue takes
    // its path from the file record.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (lint::LintFinding& finding : results[i].ts) lints.ts.push_back(bundle_issue(files[i].path, std::move(finding)));
        for (lint::LintFinding& finding : results[i].memory) {
            lints.memory.push_back(bundle_issue(files[i].path, std::move(finding)));
        }
    }
    return lints;
}

BundleLints bundle_lints_from(const std::vector<lint::LintFinding>& ts, const std::vector<lint::LintFinding>& memory) {
    const auto issues = [](const std::vector<lint::LintFinding>& findings) {
        std::vector<BundleLintIssue> found;
        found.reserve(findings.size());
        // No file list is at hand here, so each finding's own file member names the issue.
        for (const lint::LintFinding& finding : findings) found.push_back(bundle_issue(finding.file, finding));
        return found;
    };
    return BundleLints{.ts = issues(ts), .memory = issues(memory)};
}

ForAiBundle build_for_ai_bundle(const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, const std::string& project,
                                std::optional<BundleLints> lints) {
    ForAiBundle bundle;
    bundle.handlers = collect_bundle_handlers(sections);
    bundle.dist = first_dist(sections);
    bundle.duplicates = collect_bundle_duplicates(sections);
    bundle.dead_exports = collect_bundle_dead_exports(sections);
    bundle.dynamic_imports = collect_bundle_dynamic_imports(sections);
    bundle.largest_files = collect_largest_files(files);
    bundle.cycles = collect_bundle_cycles(sections);
    // Only an absent value starts the lints. A caller that passes empty lists says that nothing
    // was found, and no file is read again. After this line the optional holds a value, which the
    // moves below rely on.
    if (!lints) lints = lint_bundle_files(files, project);
    bundle.ts_lint = std::move(lints->ts);
    bundle.memory_lint = std::move(lints->memory);
    return bundle;
}

}  // namespace corv::analyzer
