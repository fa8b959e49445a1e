// The process-wide default project: the `--root` text pinned once at start-up
// (canonical when it resolves, else as typed), else the current directory,
// else ".". Written before any session exists, only read afterwards.
#pragma once

#include <optional>
#include <string>

namespace corv::mcp {

// Stores the default root; later calls are ignored.
void pin_default_root(const std::string& root_text);

std::string default_project();

// The pinned root alone: absent when `--root` was not given.
std::optional<std::string> pinned_default_root();

}  // namespace corv::mcp
