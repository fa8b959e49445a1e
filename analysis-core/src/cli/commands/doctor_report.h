// The doctor's report on the snapshot cache: the listed buckets, and with
// --scope the state of each (fresh, stale commit, dirty work tree, scope
// mismatch, corrupt, not found) with the command that fixes it; rendered as
// a pipe-separated table or one JSON document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "artifacts/cache_identity.h"
#include "cli/command.h"
#include "common/error/result.h"

namespace corv::cli {

namespace scope_state {
struct Fresh {};
struct StaleCommit {};
struct DirtyWorktree {};
struct ScopeMismatch {
    std::vector<std::string> expected;
    std::vector<std::string> actual;
};
struct Corrupt {
    std::string reason;
};
struct NotFound {};
}  // namespace scope_state

using ScopeState = std::variant<scope_state::Fresh, scope_state::StaleCommit, scope_state::DirtyWorktree,
                                scope_state::ScopeMismatch, scope_state::Corrupt, scope_state::NotFound>;

struct DoctorEntry {
    cache_identity::CachedProject identity;
    std::optional<ScopeState> scope_state;  // only with --scope
    std::optional<std::string> fix_command;  // only with --scope, when not fresh
};

struct DoctorReport {
    std::string schema_version = "1.1";
    std::string generated_at;
    std::vector<DoctorEntry> entries;
};

// The options the report is built from.
struct DoctorQuery {
    std::optional<std::string> project;
    bool scope = false;
    bool list = false;
};

Result<DoctorReport> build_doctor_report(const DoctorQuery& query);

// The project key of a path: the name of the bucket its cache would use.
std::string project_bucket_key(const std::filesystem::path& path);

// "branch@commit", the one present, or "(unknown ref)".
std::string format_scan_ref(const cache_identity::CachedProject& entry);

// Pretty JSON and a line end; entry members in record order, absent ones null.
std::string doctor_report_json(const DoctorReport& report);

// The table (with a scope column when any entry has a state), or the line
// that no project is cached, then the warning of a cache above 5 GB.
std::string doctor_report_text(const DoctorReport& report);

}  // namespace corv::cli
