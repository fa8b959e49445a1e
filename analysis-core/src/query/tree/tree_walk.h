// The walk behind `corv tree`: one root's directory tree, with the line
// count of every counted file, large files marked, build-artifact
// directories found, git's ignore rules answered in-process. It reads the
// file system only; it neither loads nor writes a snapshot and prints
// nothing (the renderer and the handler do). Deep trees are walked with an
// explicit stack, in the same order a recursive walk would take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "discover/ignore_rules.h"

namespace corv::query::tree {

enum class TreeOutput { text, json, jsonl };
enum class TreeColor { auto_, always, never };

struct TreeConfig {
    std::optional<std::uint64_t> max_depth;
    analyzer::IgnoreMatcher ignore;  // ignore prefixes and globs
    std::optional<std::set<std::string>> extensions;  // lower-case, without the dot
    std::uint64_t loc_threshold = 1000;
    bool use_gitignore = true;
    bool show_hidden = false;
    bool show_ignored = false;
    bool find_artifacts = false;
    bool summary = false;
    bool top = false;
    std::uint64_t summary_count = 5;
    TreeColor color = TreeColor::auto_;
    TreeOutput output = TreeOutput::text;
};

struct TreeLine {
    std::optional<std::uint64_t> loc;  // absent for a directory
    std::string label;                 // drawing prefix, connector and name
    std::string path;                  // relative to the canonical root
    bool is_dir = false;
    bool is_large = false;
};

struct LargeFile {
    std::string path;
    std::uint64_t loc = 0;
};

struct TreeStats {
    std::uint64_t directories = 0;
    std::uint64_t files = 0;
    std::uint64_t files_with_loc = 0;
    std::uint64_t total_loc = 0;
};

struct TreeWalk {
    std::filesystem::path canonical_root;
    std::vector<TreeLine> lines;
    std::vector<LargeFile> large_files;  // in walk order
    TreeStats stats;
};

// The 32 directory names that artifact mode reports.
bool is_artifact_dir_name(std::string_view name);

// Lines of a file, each counted when it is valid UTF-8; the text after the
// last line feed counts when not empty. None when it cannot be opened; a
// read error ends the count there.
std::optional<std::uint64_t> count_file_lines(const std::filesystem::path& path);

// Walks one root (already canonical where possible). An error (a directory
// that cannot be canonicalised or read, outside show-ignored mode) ends it.
Result<TreeWalk> walk_tree(const std::filesystem::path& root, const TreeConfig& config);

}  // namespace corv::query::tree
