#include "scan/scan_steps.h"

#include <iterator>

namespace corv::analyzer {

void merge_roots(ScanResults& scan, snapshot::Snapshot& snapshot) {
    for (RootScanResult& root : scan.contexts) {
        std::move(root.files.begin(), root.files.end(), std::back_inserter(snapshot.files));
        root.files.clear();
        snapshot.edges.insert(snapshot.edges.end(), root.edges.begin(), root.edges.end());
        for (const auto& [name, files] : root.export_index) {
            auto& list = snapshot.export_index[name];
            list.insert(list.end(), files.begin(), files.end());
        }
        snapshot.barrels.insert(snapshot.barrels.end(), root.barrels.begin(), root.barrels.end());
        for (const std::string& language : root.languages) {
            if (!language.empty()) snapshot.metadata.languages.insert(language);
        }
    }
}

}  // namespace corv::analyzer
