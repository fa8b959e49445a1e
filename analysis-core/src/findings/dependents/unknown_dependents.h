// Whether the import graph can tell what depends on a file. A file with no
// importers is only safe to remove when its language's imports name files
// and the scan resolves them, and when nothing outside the graph starts it:
// Go and Swift imports name packages and modules, a language without an
// import resolver leaves its imports open, an entry point is run rather than
// imported (by a manifest, a page or a tool's layout convention: the files
// of entry_point_files.h), an ambient declaration file or a framework's
// route file is loaded by path, and an unresolved import that could name the
// file may be its importer. Every verdict that calls a file safe to remove,
// an orphan or a safe leaf asks this first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/entry_points/entry_point_files.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct UnknownReason {
    std::string text;
    // Unresolved imports point into the file's folder at a file that is not
    // there (a rename left them behind): said as it is, not as "unknown".
    bool names_missing_file = false;
    bool operator==(const UnknownReason&) const = default;
};

class UnknownDependents {
public:
    explicit UnknownDependents(const snapshot::Snapshot& snapshot);

    // Why the file's dependents are unknown ("go imports are not resolved to
    // files", "main.go is an entry point"), or nothing when its importers are
    // all in the graph.
    std::optional<UnknownReason> reason(const snapshot::FileAnalysis& file) const;

private:
    // One unresolved import: where it is written.
    struct OpenImport {
        std::string_view importer;
        std::uint64_t line = 0;
        std::string_view source;
    };
    std::optional<UnknownReason> unresolved_name_reason(const snapshot::FileAnalysis& file) const;

    EntryPointFiles entry_points_;
    // The first unresolved import by each name it could mean.
    std::unordered_map<std::string, OpenImport> open_by_name_;
    // The unresolved relative imports into each folder.
    std::unordered_map<std::string, std::vector<OpenImport>> open_by_folder_;
};

// The text line a verdict prints in place of "safe to remove":
// "[i] Dependents unknown: {reason}", or "[i] {reason}" for imports of a
// missing file.
std::string unknown_dependents_line(const UnknownReason& reason);

}  // namespace corv::analyzer::findings
