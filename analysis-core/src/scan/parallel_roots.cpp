/*
 * Each root is analysed into a result of its own, and the results are then folded one by one into
 * a single ScanResults. Workers share only the read-only context and write to separate slots, so
 * no lock is needed. Failures are looked for before the first merge, and the Python roots are
 * sorted after the last.
 */
#include "scan/parallel_roots.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace corv::analyzer {

namespace {

// A root's failure names the root: an unreadable one is told by its path.
Error failed_root(const std::string& root, const Error& error) {
    return Error::custom(error.kind, "Error scanning " + root + ": " + render_display(error));
}

// Lists under a shared key are joined, earlier roots first: [a] and [b] become [a, b]. The source
// is emptied because the root is stored afterwards and should not keep moved-from entries.
template <class Map>
void append_map(Map& merged, Map& from) {
    for (auto& [key, sites] : from) {
        auto& list = merged[key];
        list.insert(list.end(), std::make_move_iterator(sites.begin()), std::make_move_iterator(sites.end()));
    }
    from.clear();
}

// A root's outcome on a worker thread; an escaping exception is the
// "thread panic" of that root.
Result<RootScanResult> analyze_root_guarded(const std::string& root, const ScanContext& context, std::size_t threads) {
    // An exception leaving a std::thread's function would terminate the process, so it becomes an
    // ordinary error here and its own text is dropped.
    try {
        return analyze_root(root, context, threads);
    } catch (...) {
        return Error::custom(ErrorKind::Other, "thread panic");
    }
}

// Needs all roots merged, and sorts first because std::unique drops only neighbouring duplicates.
void sort_python_roots(ScanResults& merged) {
    std::stable_sort(merged.py_roots.begin(), merged.py_roots.end());
    merged.py_roots.erase(std::unique(merged.py_roots.begin(), merged.py_roots.end()), merged.py_roots.end());
}

}  // namespace

void merge_root_scan(ScanResults& merged, RootScanResult root) {
    merged.py_roots.insert(merged.py_roots.end(), root.py_roots.begin(), root.py_roots.end());
    root.py_roots.clear();
    if (!merged.ts_resolver && root.ts_resolver) merged.ts_resolver = std::move(root.ts_resolver);
    root.ts_resolver.reset();
    append_map(merged.frontend_commands, root.frontend_commands);
    append_map(merged.backend_commands, root.backend_commands);
    append_map(merged.frontend_payloads, root.frontend_payloads);
    append_map(merged.backend_payloads, root.backend_payloads);
    // Comes last, as it moves away the root that the lines above still read.
    merged.contexts.push_back(std::move(root));
}

Result<ScanResults> scan_roots_parallel(const ScanContext& context, std::size_t threads_per_root) {
    ScanResults merged;
    const std::vector<std::string>& roots = context.roots;
    if (roots.size() < 2) {
        if (!roots.empty()) {
            Result<RootScanResult> only = analyze_root(roots.front(), context, threads_per_root);
            // An operating-system error names no path of its own.
            if (!only) return only.error().os_code ? failed_root(roots.front(), only.error()) : only.take_error();
            merge_root_scan(merged, std::move(only).value());
        }
        sort_python_roots(merged);
        return merged;
    }

    // Sized up front and never resized, so each worker can assign its own element while others
    // run.
    std::vector<std::optional<Result<RootScanResult>>> outcomes(roots.size());
    // Six roots run as 0 to 3, then 4 and 5.
    for (std::size_t group = 0; group < roots.size(); group += kMaxParallelRoots) {
        const std::size_t end = std::min(roots.size(), group + kMaxParallelRoots);
        std::vector<std::thread> workers;
        for (std::size_t i = group; i < end; ++i) {
            workers.emplace_back([&, i] { outcomes[i] = analyze_root_guarded(roots[i], context, threads_per_root); });
        }
        // Joining here caps the running workers and makes their outcomes visible to this thread.
        // It also means every slot is filled before the check below dereferences it.
        for (std::thread& worker : workers) worker.join();
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!*outcomes[i]) return failed_root(roots[i], outcomes[i]->error());
    }
    for (auto& outcome : outcomes) merge_root_scan(merged, std::move(outcome->value()));
    sort_python_roots(merged);
    return merged;
}

}  // namespace corv::analyzer
