// Declarations and reads of a GitHub Actions workflow: the `env` mappings of
// the workflow, its jobs and their steps; every secret the workflow names;
// and the variables the steps' `run` scripts read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/yaml/value.h"
#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_report.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

// One record per entry with a string key of one `env` mapping.
void collect_gha_expressions(const yaml::Value& env, const EnvFileStamp& stamp, std::uint8_t rank,
                             std::vector<NamedEnvSource>& out);

struct GhaWorkflowFacts {
    std::vector<NamedEnvSource> sources;
    std::vector<std::pair<std::string, EnvReadSite>> reads;  // variable name, read
};

// A file that is not exactly one parsable YAML document gives nothing.
GhaWorkflowFacts read_gha_workflow(const EnvFileInput& file, std::uint8_t env_rank, std::uint8_t secret_rank);

}  // namespace corv::analyzer::findings
