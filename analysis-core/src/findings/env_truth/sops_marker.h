// Files encrypted with SOPS: recognised by a marker in their first 16 KiB and
// recorded as one encrypted file-level site; nothing is decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "findings/env_truth/env_records.h"
#include "findings/env_truth/env_sites.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kSopsProbeBytes = 16'384;

// Whether a file that begins with `head` is SOPS-encrypted.
bool has_sops_marker(std::string_view head);

// At most one site, "__sops__".
std::vector<NamedEnvSource> detect_sops_marker(const EnvFileInput& file, std::uint8_t rank);

}  // namespace corv::analyzer::findings
