// The scan of every root of a run: one root on the calling thread; two or
// more on worker threads of their own, in consecutive groups of at most four,
// joined in start order. Only the calling thread gathers and merges, so the
// merged result is in root order whatever order the roots finish in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "scan/root_scan.h"
#include "scan/scan_context.h"

namespace corv::analyzer {

// The merged results of every root. The command maps, Python roots and
// TypeScript settings of each root move out of its `RootScanResult` into the
// merged members.
struct ScanResults {
    std::vector<RootScanResult> contexts;           // root order
    std::vector<std::string> py_roots;              // sorted, unique
    std::optional<TsResolverSettings> ts_resolver;  // the first root's that has one
    CommandSiteMap frontend_commands;
    CommandSiteMap backend_commands;
    PayloadSiteMap frontend_payloads;
    PayloadSiteMap backend_payloads;
};

inline constexpr std::size_t kMaxParallelRoots = 4;

// With two or more roots every root is scanned; then the first failing one
// (root order) fails the scan as "Error scanning <root>: <its error>" with
// the same kind; a single root's error comes back unchanged unless it comes
// from the operating system, which names no path: then it takes that form.
// `threads_per_root` is handed to `analyze_root`.
Result<ScanResults> scan_roots_parallel(const ScanContext& context, std::size_t threads_per_root = 0);

// Appends one root's result (root order).
void merge_root_scan(ScanResults& merged, RootScanResult root);

}  // namespace corv::analyzer
