// The JSON answer of `corv --json audit`: seven sections with members in
// alphabetical order at every level; with a limit each finding section
// lists its first items and says how many it left out.
#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli/commands/audit_findings.h"

namespace corv::cli {

nlohmann::json audit_to_json(const AuditFindings& found, std::optional<std::uint64_t> limit);

}  // namespace corv::cli
