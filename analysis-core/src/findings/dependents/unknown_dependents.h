// Whether the import graph can tell what depends on a file. A file with no
// importers is only safe to remove when its language's imports name files
// and the scan resolves them, and when nothing outside the graph starts it:
// Go and Swift imports name packages and modules, a language without an
// import resolver leaves its imports open, an entry point is run rather than
// imported, and a file that is no code is read by tools the graph does not
// see. Every verdict that calls a file safe to remove, an orphan or a safe
// leaf asks this first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

class UnknownDependents {
public:
    explicit UnknownDependents(const snapshot::Snapshot& snapshot);

    // Why the file's dependents are unknown ("go imports are not resolved to
    // files", "main.go is an entry point"), or nothing when its importers are
    // all in the graph.
    std::optional<std::string> reason(const snapshot::FileAnalysis& file) const;

private:
    std::unordered_set<std::string> entry_points_;  // stored paths, no leading "./"
};

// The text line a verdict prints in place of "safe to remove".
std::string unknown_dependents_line(std::string_view reason);

}  // namespace corv::analyzer::findings
