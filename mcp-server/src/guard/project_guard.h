// The gate every tool's `project` passes before anything is read or scanned:
// textual sanitisation, the optional allow-list of CORVANE_MCP_ALLOWED_ROOTS
// (re-read on every call; unset admits every project), canonicalisation, and
// the git work-tree requirement unless the caller opts out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corv::mcp {

inline constexpr std::string_view allowed_roots_variable = "CORVANE_MCP_ALLOWED_ROOTS";

// A `project` or `file` longer than this is refused before it is looked at.
inline constexpr std::size_t path_length_limit = 4096;
inline constexpr std::string_view path_too_long = "path too long (limit 4 KiB)";

// What the agent reads is `message`; `cause` says why (for logs and tests).
struct GuardError {
    std::string message;
    std::optional<std::string> cause;
};

// The purely textual normalisation: "." segments dropped, repeated and
// trailing "/" dropped, a leading "/" (also one after skipped "." segments)
// kept as the root; ".." refused; a text over the length limit refused
// unread. Linear in the text's length. The failure is its reason text.
std::variant<std::string, std::string> sanitize_project_path(std::string_view text);

// Nothing: no restriction. Otherwise the canonical roots, possibly none.
std::optional<std::vector<std::filesystem::path>> read_allowed_roots();

// Whether `path` starts, component by component, with one of `roots`.
bool lies_within_roots(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots);

// A relative project (also "." alone) is taken below the pinned `--root`,
// else below the current directory.
std::variant<std::filesystem::path, GuardError> resolve_project_path(std::string_view project, bool force_no_git);

}  // namespace corv::mcp
