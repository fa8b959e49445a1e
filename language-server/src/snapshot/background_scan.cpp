/*
 * Scans one root, reads the saved snapshot back, either into a given slot or just to count, and
 * returns its file count, with exceptions turned into errors.
 */
#include "language-server/src/snapshot/background_scan.h"

#include <algorithm>
#include <exception>
#include <string>

#include "language-server/src/process/logging.h"
#include "scan/root_scan_settings.h"
#include "scan/scan_run.h"
#include "language-server/src/snapshot/slot_load.h"
#include "snapshot/snapshot_store.h"

namespace corv::lsp::snapshot_state {

namespace {

// Takes the larger number: a recorded count of 0 with 120 file records gives 120.
std::uint64_t file_count_of(const snapshot::Snapshot& saved) {
    return std::max<std::uint64_t>(saved.metadata.file_count, saved.files.size());
}

}  // namespace

Result<std::uint64_t> run_background_scan(const std::filesystem::path& root, backend::SnapshotSlot* fill) {
    try {
        const std::string text = root.string();
        const auto notices = [](const std::string& line) { logs::backend().info("{}", line); };
        analyzer::ScanReporting reporting;
        reporting.quiet = true;
        if (auto scanned = analyzer::run_scan({text}, analyzer::plain_scan_config(text, false, notices), reporting);
            !scanned) {
            return scanned.take_error();
        }
        // The scan's result is not used directly; both branches read what it saved, so the count
        // describes the stored snapshot.
        if (fill != nullptr) {
            auto loaded = load_snapshot_into_slot(*fill, root);
            if (!loaded) return Error::custom(ErrorKind::Other, loaded.error().message);
            return file_count_of(**loaded);
        }
        auto saved = snapshot::load_snapshot(root);
        if (!saved) return saved.take_error();
        return file_count_of(*saved);
    } catch (const std::exception& failure) {
        // Keeps an exception from escaping into the pool thread that runs the scan.
        return Error::custom(ErrorKind::Other, std::string("scan task failed: ") + failure.what());
    }
}

}  // namespace corv::lsp::snapshot_state
