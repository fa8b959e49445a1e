// Declarations of `package.json` scripts: the leading `NAME=value` words of
// each script's command.
#pragma once

#include <cstdint>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

std::vector<NamedEnvSource> parse_npm_scripts(const EnvFileInput& file, std::uint8_t rank);

}  // namespace corv::analyzer::findings
