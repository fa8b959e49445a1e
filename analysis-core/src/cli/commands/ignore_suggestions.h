// The ignore-file patterns the doctor suggests for likely false positives
// among the exact twins, and their careful application: a pattern already in
// the file is not added again, and one that would hide other files of the
// snapshot than the twins that produced it is left for the user to add.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/file_analysis.h"

namespace corv::cli {

struct IgnoreSuggestion {
    std::string pattern;
    std::vector<std::string> producers;  // the location files of the groups that produced it
};

// Per group: "**/index.*" when a location's path holds "index.", else
// "**/*test*" when one holds "test" or "spec", else nothing.
std::optional<std::string> suggested_pattern(const analyzer::findings::ExactTwin& twin);

// The distinct patterns, in the order first produced.
std::vector<IgnoreSuggestion> suggest_ignore_patterns(const std::vector<analyzer::findings::ExactTwin>& twins);

struct WithheldPattern {
    std::string pattern;
    std::uint64_t hidden_files = 0;
};

struct AppliedSuggestions {
    std::vector<std::string> written;
    std::vector<std::string> already_present;
    std::vector<WithheldPattern> withheld;
};

// Appends the new, harmless patterns to `<root>/.corvignore` (created with
// mode 0666 before the umask; a symbolic link there is refused), under a
// header line only when there is something to add. An error when the file
// cannot be opened.
Result<AppliedSuggestions> apply_ignore_suggestions(const std::filesystem::path& root,
                                                    const std::vector<IgnoreSuggestion>& suggestions,
                                                    const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::cli
