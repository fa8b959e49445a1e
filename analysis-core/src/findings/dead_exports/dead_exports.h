// The dead-export pass: the exported symbols that nothing in the repository
// uses. It indexes every file's imports, re-exports, dynamic imports and
// local uses, marks what dynamic imports reach, walks the files that no
// exemption covers and reports each export that no signal marks as used.
// Nothing is kept between calls; the result is never stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// What the pass indexes of a set of files whatever its settings: the
// candidate files with their module keys, every use of their exports and
// what dynamic imports reach. Built once, it serves passes of several
// settings over the same files, which must outlive it.
class DeadExportUsage {
public:
    explicit DeadExportUsage(const std::vector<snapshot::FileAnalysis>& files);
    DeadExportUsage(DeadExportUsage&&) noexcept;
    DeadExportUsage& operator=(DeadExportUsage&&) noexcept;
    ~DeadExportUsage();

    struct Records;
    const Records& records() const { return *records_; }

private:
    std::unique_ptr<Records> records_;
};

// Which exports a pass judges, by name: every one when empty. A caller that
// keeps only some names of the list leaves the others unjudged.
using ExportNameFilter = std::function<bool(std::string_view)>;

// `recorded_roots` are the scanned roots the records' paths are relative to
// (each file to its own root, `recorded_root_of`); the two exemptions that
// look at files (Rust derive marker, Python package markers) read under a
// file's root, and only inside it.
std::vector<DeadExport> find_dead_exports(const std::vector<snapshot::FileAnalysis>& files, bool high_confidence,
                                          const std::optional<std::string>& open_base, const DeadFilterConfig& config,
                                          const std::vector<std::filesystem::path>& recorded_roots,
                                          const ExportNameFilter& judged = {});

// The same pass over the files `usage` was built from.
std::vector<DeadExport> find_dead_exports(const DeadExportUsage& usage, bool high_confidence,
                                          const std::optional<std::string>& open_base, const DeadFilterConfig& config,
                                          const std::vector<std::filesystem::path>& recorded_roots,
                                          const ExportNameFilter& judged = {});

// Whether an import specifier and a file path or module key name the same
// module (leading "./", npm scope and extension ignored). An empty text
// names no module.
bool same_module_path(std::string_view a, std::string_view b);

// The text after every leading "@" and then after the first "/" that
// follows; without a "/", the text after the "@" characters.
std::string_view strip_npm_scope(std::string_view text);

// The open link of a file position: "<endpoint>?f=<path>&l=<line>" with the
// path percent-encoded; the base defaults to "corvane://".
std::string format_path_with_base(std::string_view path, std::optional<std::uint64_t> line,
                                  const std::optional<std::string>& base);

}  // namespace corv::analyzer::findings
