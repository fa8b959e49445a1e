// The gate every tool's `project` passes before anything is read or scanned:
// textual sanitisation, the optional allow-list of CORVANE_MCP_ALLOWED_ROOTS
// (re-read on every call; unset admits every project), canonicalisation, and
// the git work-tree requirement unless the caller opts out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corv::mcp {

inline constexpr std::string_view allowed_roots_variable = "CORVANE_MCP_ALLOWED_ROOTS";

// What the agent reads is `message`; `cause` says why (for logs and tests).
struct GuardError {
    std::string message;
    std::optional<std::string> cause;
};

// The purely textual normalisation: "." segments dropped, repeated and
// trailing "/" dropped, a leading "/" (also one after skipped "." segments)
// kept as the root; ".." refused. The failure is its reason text.
std::variant<std::string, std::string> sanitize_project_path(std::string_view text);

// Nothing: no restriction. Otherwise the canonical roots, possibly none.
std::optional<std::vector<std::filesystem::path>> read_allowed_roots();

// Whether `path` starts, component by component, with one of `roots`.
bool lies_within_roots(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots);

std::variant<std::filesystem::path, GuardError> resolve_project_path(std::string_view project, bool force_no_git);

}  // namespace corv::mcp
