// Parsers of the commands that show a repository or a part of it: `tree`,
// `slice` (alias `s`), `context` and `repo-view`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct TreeCommand {
    static constexpr std::string_view word = "tree";
    std::optional<std::uint64_t> depth;
    std::optional<std::uint64_t> summary;  // `--summary [N]` (5) or `--top [N]` (50)
    std::optional<std::uint64_t> loc_threshold;
    std::vector<std::string> roots;
    std::optional<std::string> match_pattern;
    bool top = false;
    bool show_hidden = false;
    bool find_artifacts = false;
    bool show_ignored = false;
    bool files = false;
};

struct SliceCommand {
    static constexpr std::string_view word = "slice";
    std::optional<std::uint64_t> depth;
    std::string target;
    std::optional<std::string> root;
    bool consumers = false;
    bool rescan = false;
};

// The options of the context pack (`ContextOptions`).
struct ContextCommand {
    static constexpr std::string_view word = "context";
    std::vector<std::string> scopes;
    std::optional<std::string> file;
    std::optional<std::string> task;
    std::optional<std::string> project;
    std::optional<std::string> sorrel_project;
    bool changed = false;
    bool with_sorrel = false;
    bool no_sorrel = false;
    bool json = false;  // never set by the parser: the global `--json` stands for it
    bool markdown = false;
    bool full = false;
};

struct RepoViewCommand {
    static constexpr std::string_view word = "repo-view";
    std::optional<std::string> project;
};

Result<TreeCommand> parse_tree_args(std::span<const std::string> words);
Result<SliceCommand> parse_slice_args(std::span<const std::string> words);
Result<ContextCommand> parse_context_args(std::span<const std::string> words);
Result<RepoViewCommand> parse_repo_view_args(std::span<const std::string> words);

}  // namespace corv::cli
