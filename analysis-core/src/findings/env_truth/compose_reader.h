// Declarations of a compose file: each service's `environment` (a mapping or
// a list of "KEY=value" and bare "KEY" items) and its `env_file` entries,
// which are queued for the dotenv reader and marked by a site of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

// Appends each env file the services name (joined to the compose file's
// directory) to `env_file_queue`.
std::vector<NamedEnvSource> parse_compose_file(const EnvFileInput& file, std::uint8_t rank,
                                               std::vector<std::filesystem::path>& env_file_queue);

}  // namespace corv::analyzer::findings
