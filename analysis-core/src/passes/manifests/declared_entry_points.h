// The files the project's manifests name as something to run or load, where
// the manifest summaries of the snapshot header do not hold them: each
// package.json below a root (`main`, `module`, `types`, `typings`, `bin`,
// every string target of `exports`, and a named package's index file when
// it has no `main`), the targets a root package.json's summary leaves out
// (an export's other conditions), and the scripts and entry points of every
// pyproject.toml (`[project.scripts]`, `[project.gui-scripts]`,
// `[project.entry-points.*]`, `[tool.poetry.scripts]`,
// `[tool.poetry.plugins.*]`), whose summary keeps only their names.
// Manifests are looked for in the folders of the scanned files and the
// folders above them up to the root, so an excluded folder's manifests are
// never read. Targets are kept as written; what files they name is the
// reader's question (entry_point_files.h). Nothing is printed for a
// manifest that cannot be read or parsed: it declares nothing.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"
#include "snapshot/metadata.h"

namespace corv::analyzer {

// `root` as scanned; `files` are its records (paths below it).
std::vector<snapshot::DeclaredEntryPoint> collect_declared_entry_points(
    const std::filesystem::path& root, const std::vector<snapshot::FileAnalysis>& files);

// One manifest's declarations. `manifest` is its path below the root; a
// root package.json (`manifest` "package.json") gives only what its summary
// does not hold.
std::vector<snapshot::DeclaredEntryPoint> package_json_entry_points(std::string_view manifest, std::string_view text);
std::vector<snapshot::DeclaredEntryPoint> pyproject_entry_points(std::string_view manifest, std::string_view text);

}  // namespace corv::analyzer
