// Declarations of a Dockerfile: its `ENV` instructions, as `KEY=value`
// pairs or one `KEY value` form, numbered by instruction (a continued
// instruction is one line).
#pragma once

#include <cstdint>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

std::vector<NamedEnvSource> parse_dockerfile_env(const EnvFileInput& file, std::uint8_t rank);

}  // namespace corv::analyzer::findings
