/*
 * Nothing is computed when the callable is made: its first call builds the extension set from the
 * snapshot as it then stands, and later calls reuse that set, so files added to the snapshot
 * afterwards do not widen it. A path passes when either the extension filter or the script filter
 * takes it.
 */
#include "session/scan_coverage.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "discover/extension_set.h"
#include "discover/walk.h"

namespace corv::session {

namespace fs = std::filesystem;

namespace {

analyzer::ExtensionSet scan_extension_set(const snapshot::Snapshot& snapshot) {
    std::vector<std::string> extensions;
    for (std::string_view extension : analyzer::default_extension_list()) extensions.emplace_back(extension);
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (auto extension = paths::extension(file.path); extension && !extension->empty()) {
            extensions.push_back(text::ascii_lower(*extension));
        }
    }
    return analyzer::make_extension_set(std::span<const std::string>(extensions));
}

}  // namespace

snapshot::WouldScanFile scan_coverage(const snapshot::Snapshot& snapshot, const fs::path& root) {
    auto extensions = std::make_shared<std::optional<analyzer::ExtensionSet>>();
    // The snapshot is captured by reference and must outlive the callable; copies of the callable
    // share one set through the shared pointer.
    return [&snapshot, root, extensions](std::string_view relative_path) {
        if (!*extensions) *extensions = scan_extension_set(snapshot);
        const fs::path path = root / std::string(relative_path);
        return analyzer::passes_extension_filter(path, *extensions) ||
               analyzer::passes_script_filter(path, *extensions);
    };
}

}  // namespace corv::session
