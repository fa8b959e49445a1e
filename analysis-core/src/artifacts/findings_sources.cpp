#include "artifacts/findings_sources.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/concurrency/indexed_tasks.h"

namespace corv::analyzer {

namespace {

constexpr std::size_t kEdgesPerBlock = 4096;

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
    // The edges are copied a block at a time on the pool, each block into its
    // own slots: copying their texts is most of the work.
    struct Block {
        const snapshot::GraphEdge* from;
        std::size_t count;
        std::size_t slot;
    };
    std::vector<Block> blocks;
    std::size_t edge_count = 0;
    for (const RootScanResult& root : roots) {
        for (std::size_t at = 0; at < root.edges.size(); at += kEdgesPerBlock) {
            const std::size_t count = std::min(kEdgesPerBlock, root.edges.size() - at);
            blocks.push_back(Block{root.edges.data() + at, count, edge_count + at});
        }
        edge_count += root.edges.size();
        for (const RankedDup& duplicate : root.ranked_duplicates) sources.duplicates.push_back(duplicate_finding(duplicate));
        sources.reexport_cascades += root.reexport_cascades.size();
    }
    sources.edges.resize(edge_count);
    concurrency::run_indexed_tasks(blocks.size(), 0, [&](std::size_t index) {
        const Block& block = blocks[index];
        std::copy_n(block.from, block.count, sources.edges.begin() + static_cast<std::ptrdiff_t>(block.slot));
        return true;
    });
    return sources;
}

}  // namespace corv::analyzer
