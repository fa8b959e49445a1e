// The per-file lints (TypeScript suppressions, React effects, memory leaks)
// over the JavaScript and TypeScript files of a snapshot. Each file is read
// once, from the first base directory that holds it, through the
// root-confined reader: an absolute or escaping path, a missing or unreadable
// file or one that is not UTF-8 is skipped silently.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "lints/lint_finding.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct LintSelection {
    bool ts = false;
    bool react = false;
    bool memory = false;
};

struct FileLintResults {
    std::vector<lint::LintFinding> ts;
    std::vector<lint::LintFinding> react;
    std::vector<lint::LintFinding> memory;
};

FileLintResults run_file_lints(const std::vector<snapshot::FileAnalysis>& files,
                               const std::vector<std::filesystem::path>& bases, LintSelection selection);

// The text after the last "." of the path's last component; none for a name
// without a dot other than a leading one, or for "..".
std::optional<std::string_view> lint_extension(std::string_view path);

}  // namespace corv::analyzer::findings
