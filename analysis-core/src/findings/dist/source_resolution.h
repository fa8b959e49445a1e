// Matching the sources a bundler names in its maps (scheme prefixes, a
// project folder in front, another extension, a folder for its index file)
// onto the snapshot's file paths: direct lookups by normalised path and by
// module, then a scan of every path when no lookup answers. Source texts are
// only names here: nothing is opened.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::dist {

// Every snapshot file (tests included), under three keys. Lists hold the
// paths as stored, sorted by bytes, without duplicates.
struct DistFileIndex {
    std::vector<std::string> paths;  // sorted, unique
    std::unordered_map<std::string, std::vector<std::string>> by_path;    // normalised path
    std::unordered_map<std::string, std::vector<std::string>> by_module;  // module id
    std::unordered_map<std::string, std::vector<std::string>> by_module_family;  // "<id>:<family>"
};

// Inserts `path` in byte order unless the list holds it already.
void add_sorted_unique(std::vector<std::string>& list, const std::string& path);

DistFileIndex build_dist_file_index(const std::vector<snapshot::FileAnalysis>& files);

// Leading "@"s skipped, then what follows the first "/" (the rest when none).
std::string strip_first_segment(std::string_view text);

// Whether the file path and the source name the same file (the scan's rule).
bool source_paths_match(std::string_view file_path, std::string_view source);

// Resolves sources against one index, each normalised source once per run:
// vendor sources repeat in every chunk's map. The scan's forms of every path
// are computed once, on the first source no lookup answers.
class SourceResolver {
public:
    explicit SourceResolver(const DistFileIndex& index) : index_(index) {}
    // The matching file paths, sorted by bytes, unique; possibly empty.
    const std::vector<std::string>& resolve(std::string_view source);

    // The derived forms a match compares.
    struct Forms {
        std::string normalized;
        std::string stripped;
        std::string module;
    };

private:
    std::vector<std::string> lookup(const std::string& normalized);

    const DistFileIndex& index_;
    std::unordered_map<std::string, std::vector<std::string>> cache_;
    std::vector<Forms> path_forms_;  // index_.paths order, once needed
};

std::vector<std::string> resolve_source_files(const DistFileIndex& index, std::string_view source);

}  // namespace corv::analyzer::dist
