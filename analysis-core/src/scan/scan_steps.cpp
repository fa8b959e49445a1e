/*
 * Joins the roots' results into one snapshot, root by root in scan order, so files and their
 * reused texts stay paired by position. Whether a root keeps its own lists is the caller's choice,
 * except for the files, which always move.
 */
#include "scan/scan_steps.h"

#include <iterator>
#include <utility>

namespace corv::analyzer {

namespace {

// Appends `from` to `to`, taking its elements when the root's copy is not kept.
template <class Vector>
void append_list(Vector& to, Vector& from, RootRecords kept) {
    // With an empty target the whole list changes hands, so a single root's elements are not moved
    // one by one.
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

std::vector<std::string_view> merge_roots(ScanResults& scan, snapshot::Snapshot& snapshot, RootRecords kept) {
    std::vector<std::string_view> reused_texts(snapshot.files.size());
    for (RootScanResult& root : scan.contexts) {
        // Compared before the next line empties `root.files`.
        const bool texts_beside = root.reused_texts.size() == root.files.size();
        append_list(snapshot.files, root.files, RootRecords::moved);
        if (texts_beside) {
            reused_texts.insert(reused_texts.end(), root.reused_texts.begin(), root.reused_texts.end());
        } else {
            // Pads with empty views: three files so far and two from this root give five entries.
            reused_texts.resize(snapshot.files.size());
        }
        root.reused_texts.clear();
        append_list(snapshot.edges, root.edges, kept);
        if (kept == RootRecords::moved && snapshot.export_index.empty()) {
            snapshot.export_index = std::exchange(root.export_index, {});
        } else {
            // A name two roots export gets both lists, the earlier root's files first.
            for (auto& [name, files] : root.export_index) append_list(snapshot.export_index[name], files, kept);
        }
        append_list(snapshot.barrels, root.barrels, kept);
        for (const std::string& language : root.languages) {
            if (!language.empty()) snapshot.metadata.languages.insert(language);
        }
    }
    return reused_texts;
}

}  // namespace corv::analyzer
