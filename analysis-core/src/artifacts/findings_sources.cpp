/*
 * Gathers the results of several scanned roots into one set of finding sources. A first pass
 * converts the duplicates and adds up the counts, and a second copies the edges into storage sized
 * from that sum.
 */
#include "artifacts/findings_sources.h"

#include <string_view>
#include <vector>

#include "common/concurrency/parallel_copy.h"

namespace corv::analyzer {

namespace {

// The switch has no default label, so a compiler can warn when an enumerator is added; the final
// return serves a value outside the enumeration.
std::string_view severity_level(findings::DupSeverity severity) {
    switch (severity) {
        case findings::DupSeverity::CrossLangExpected:
        case findings::DupSeverity::ReExportOrGeneric: return "low";
        case findings::DupSeverity::SamePackage:
        case findings::DupSeverity::CrossModule: return "medium";
        case findings::DupSeverity::CrossCrate: return "high";
    }
    return "low";
}

}  // namespace

findings::DuplicateFinding duplicate_finding(const RankedDup& duplicate) {
    findings::DuplicateFinding finding;
    finding.symbol = duplicate.name;
    for (const DupLocation& location : duplicate.locations) {
        finding.files.push_back({location.file, location.line, std::nullopt});
    }
    finding.canonical = duplicate.canonical;
    finding.severity = severity_level(duplicate.severity);
    if (!duplicate.reason.empty()) finding.reason = duplicate.reason;
    return finding;
}

findings::FindingsSources findings_sources(std::span<const RootScanResult> roots) {
    findings::FindingsSources sources;
    std::size_t edge_count = 0;
    for (const RootScanResult& root : roots) {
        edge_count += root.edges.size();
        for (const RankedDup& duplicate : root.ranked_duplicates) sources.duplicates.push_back(duplicate_finding(duplicate));
        sources.reexport_cascades += root.reexport_cascades.size();
    }
    // The elements must exist before the copy, which writes through an iterator and does not grow
    // the vector. With roots of 3 and 5 edges it is sized to 8, the first root fills places 0 to 2
    // and the second starts at 3, so edges stay in root order.
    sources.edges.resize(edge_count);
    auto slot = sources.edges.begin();
    for (const RootScanResult& root : roots) {
        concurrency::copy_in_parallel(std::span(root.edges), slot);
        slot += static_cast<std::ptrdiff_t>(root.edges.size());
    }
    return sources;
}

}  // namespace corv::analyzer
