// The two Markdown documents of `corv audit`: the full report grouped by
// urgency with its summary table and score, and the short checklist of what
// to act on. Pure renderers; the handler writes the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands/audit_findings.h"

namespace corv::cli {

std::string render_audit_report(const AuditFindings& found, std::optional<std::uint64_t> limit, std::uint8_t score);

// `date` is the local date as "YYYY-MM-DD".
std::string render_audit_todos(const AuditFindings& found, std::optional<std::uint64_t> limit, std::string_view date);

}  // namespace corv::cli
