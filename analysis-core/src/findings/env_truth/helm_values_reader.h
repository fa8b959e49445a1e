// Declarations in a Helm values document: every `env` block at any depth,
// as a mapping of names to values or a list of name/value items. A template
// expression is kept as a reference, never hashed.
#pragma once

#include <cstdint>
#include <vector>

#include "common/yaml/value.h"
#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

void collect_yaml_env_pairs(const yaml::Value& document, const EnvFileStamp& stamp, std::uint8_t rank,
                            std::vector<NamedEnvSource>& out);

// The file read and parsed as one document, then the walk above.
std::vector<NamedEnvSource> parse_helm_values(const EnvFileInput& file, std::uint8_t rank);

}  // namespace corv::analyzer::findings
