// The only way the semantic layer opens a file: the passes' re-reads of the
// sources a scan recorded, and the driver's reads of idiom override files.
// A path is refused when it is empty or holds a ".." step; a relative path
// resolves against the scanned root it was recorded under (the first root
// where it exists), never against the working directory; a canonical path
// outside every scanned root is not read. Nothing is printed here.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "discover/path_probes.h"

namespace corv::analyzer::semantic {

// The roots a scan was given, with their canonical forms (roots that cannot
// be canonicalised confine nothing), and the folders of the files read
// through them, canonicalised once.
struct ScannedRoots {
    std::vector<std::filesystem::path> roots;
    std::vector<std::filesystem::path> canonical;
    std::shared_ptr<PathProbes> folders = std::make_shared<PathProbes>();
};

ScannedRoots scanned_roots(std::vector<std::filesystem::path> roots);

// Strict form: a missing file is the error "canonicalize semantic input path
// {path}", a path outside the roots "semantic input path escapes the scanned
// roots: {path}".
Result<std::string> read_semantic_input(const ScannedRoots& roots, std::string_view path);

// Lenient form: a missing file, or one outside the roots, is nothing.
Result<std::optional<std::string>> read_semantic_input_if_present(const ScannedRoots& roots, std::string_view path);

}  // namespace corv::analyzer::semantic
