/*
 * Turns a list of roots into a findings report by scanning, merging the records into a snapshot,
 * running the semantic passes over it and building the payload. The order matters: the passes read
 * the merged files, and the payload needs their facts.
 */
#include "scan/findings_run.h"

#include <utility>

#include "artifacts/findings_sources.h"
#include "common/memory/leave_to_exit.h"
#include "discover/name_presets.h"
#include "findings/findings_payload/findings_builder.h"
#include "passes/later_passes.h"
#include "scan/parallel_roots.h"
#include "scan/scan_steps.h"
#include "snapshot/new_snapshot.h"

namespace corv::analyzer {

Result<findings::FindingsReport> findings_of_fresh_scan(const std::vector<std::string>& roots, ScanConfig config,
                                                        findings::FindingsOptions options) {
    // This also guarantees that root_paths.front() below has an element.
    if (roots.empty()) return Error::custom(ErrorKind::InvalidInput, "No root directory specified");
    if (!config.extensions) {
        const NameSet code = code_extension_set();
        config.extensions.emplace(code.begin(), code.end());
    }
    const ScanContext context = build_scan_context(roots, std::move(config), nullptr);
    Result<ScanResults> scanned = scan_roots_parallel(context);
    if (!scanned) return scanned.take_error();

    snapshot::Snapshot snapshot = snapshot::new_snapshot_metadata(roots);
    // The merge must leave the scan's contexts usable, since findings_sources reads them
    // afterwards.
    merge_roots(*scanned, snapshot, RootRecords::copied);
    const std::vector<std::filesystem::path> root_paths(roots.begin(), roots.end());
    snapshot.semantic_facts = run_semantic_passes(snapshot.files, root_paths.front(), root_paths);

    // Either side can switch library mode on and neither can switch it off. Globs are not
    // combined: a non-empty list in the options replaces the configured one.
    options.library_mode = options.library_mode || context.config.library_mode;
    if (options.library_example_globs.empty()) options.library_example_globs = context.config.library_example_globs;
    findings::FindingsReport report =
        findings::build_findings_report(findings_sources(scanned->contexts), snapshot, options);
    // The scan's records are not needed past the payload.
    memory::leave_to_exit(std::move(*scanned));
    memory::leave_to_exit(std::move(snapshot));
    return report;
}

}  // namespace corv::analyzer
