// Declarations of a dotenv file (`.env` and its variants) or an env rc file:
// `KEY=value` lines, optionally after "export ", quoted or with a " #"
// comment. A dotenv file's rank follows its name (examples lowest,
// production highest).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

// In line order; a file that is not a readable regular UTF-8 file gives none.
std::vector<NamedEnvSource> parse_dotenv_file(const EnvFileInput& file, std::uint8_t base_rank, bool env_rc);

// The rank of a dotenv file named `file_name` whose kind ranks `base_rank`.
std::uint8_t dotenv_rank(std::string_view file_name, std::uint8_t base_rank);

}  // namespace corv::analyzer::findings
