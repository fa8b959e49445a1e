// The first two steps of the tools that answer from a project's snapshot:
// the project guard, then the session's cache; a failure is the tool's whole
// answer ("Error: ..." or "Error loading project: ...").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "mcp-server/src/cache/shared_snapshots.h"

namespace corv::mcp {

class CorvaneServer;

struct GuardedSnapshot {
    std::filesystem::path project;  // canonical
    SharedSnapshot snapshot;
};

std::variant<GuardedSnapshot, std::string> guarded_snapshot(CorvaneServer& server, std::string_view project,
                                                            bool force_no_git);

// `document` pretty-printed, or "Serialization error: ..." when it cannot be.
std::string pretty_text_or_serialization_error(const nlohmann::json& document);

}  // namespace corv::mcp
