#include "scan/scan_steps.h"

#include <iterator>
#include <utility>

namespace corv::analyzer {

namespace {

// Appends `from` to `to`, taking its elements when the root's copy is not kept.
template <class Vector>
void append_list(Vector& to, Vector& from, RootRecords kept) {
    if (kept == RootRecords::moved && to.empty()) {
        to = std::move(from);
        from.clear();
    } else if (kept == RootRecords::moved) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        from.clear();
    } else {
        to.insert(to.end(), from.begin(), from.end());
    }
}

}  // namespace

void merge_roots(ScanResults& scan, snapshot::Snapshot& snapshot, RootRecords kept) {
    for (RootScanResult& root : scan.contexts) {
        std::move(root.files.begin(), root.files.end(), std::back_inserter(snapshot.files));
        root.files.clear();
        append_list(snapshot.edges, root.edges, kept);
        if (kept == RootRecords::moved && snapshot.export_index.empty()) {
            snapshot.export_index = std::exchange(root.export_index, {});
        } else {
            for (auto& [name, files] : root.export_index) append_list(snapshot.export_index[name], files, kept);
        }
        append_list(snapshot.barrels, root.barrels, kept);
        for (const std::string& language : root.languages) {
            if (!language.empty()) snapshot.metadata.languages.insert(language);
        }
    }
}

}  // namespace corv::analyzer
