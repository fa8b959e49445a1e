// The per-file lints (TypeScript suppressions, React effects, memory leaks)
// over the JavaScript and TypeScript files of a snapshot, on the task pool.
// Each file is read once, from the first base directory that holds it,
// through the root-confined reader: an absolute or escaping path, a missing
// or unreadable file or one that is not UTF-8 is skipped silently. Results
// are in file order whatever the number of threads.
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

// One entry per file record, in record order (empty for files not linted).
std::vector<FileLintResults> lint_each_file(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::vector<std::filesystem::path>& bases, LintSelection selection);

// Every file's results, one list per lint, in record order.
FileLintResults run_file_lints(const std::vector<snapshot::FileAnalysis>& files,
                               const std::vector<std::filesystem::path>& bases, LintSelection selection);

// The lints name a file by the base it was read from and its path there;
// every output names it by that path alone, as the snapshot does.
void name_files_as_recorded(FileLintResults& results, const std::vector<std::filesystem::path>& bases);

// The text after the last "." of the path's last component; none for a name
// without a dot other than a leading one, or for "..".
std::optional<std::string_view> lint_extension(std::string_view path);

}  // namespace corv::analyzer::findings
