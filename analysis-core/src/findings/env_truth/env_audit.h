// The env-truth audit: finds the declaration files of the audited roots,
// reads them, groups the sites by variable, joins them with the reads the
// snapshot's environment contracts and the workflows' scripts name, ranks
// each variable's sites and attaches its drift warnings. Writes nothing and
// prints only the configuration's unknown-key warnings.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "findings/env_truth/env_precedence.h"
#include "findings/env_truth/env_report.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct EnvAuditRequest {
    std::vector<std::string> roots;  // never empty; the first is the base of every recorded path
    std::vector<std::string> paths;
    std::optional<EnvTruthConfig> config;
    std::uint32_t stale_threshold_days = 7;
    bool quiet = false;
};

// Each variable's reads: one per file of each contract (a later contract of
// the same name replacing an earlier one; contracts of Makefile variable
// assignments skipped), then the workflow reads in the order given.
std::map<std::string, std::vector<EnvReadSite>> collect_contract_reads(
    const snapshot::Snapshot* snapshot, const std::vector<std::pair<std::string, EnvReadSite>>& workflow_reads);

EnvTruthReport run_env_truth(const EnvAuditRequest& request, const snapshot::Snapshot* snapshot);

// RFC 3339 in UTC, with a fraction only when the sub-second part is not zero.
std::string format_report_time(std::chrono::system_clock::time_point time);

}  // namespace corv::analyzer::findings
