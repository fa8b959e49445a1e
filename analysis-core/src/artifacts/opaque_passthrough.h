// Opaque passthrough types: exported types that no file imports by name but
// that appear in the signatures of functions other files do import, so
// callers hold values whose type they cannot name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct OpaquePassthrough {
    std::optional<std::uint64_t> line{};
    std::string name{};
    std::string file{};
    std::vector<snapshot::SignatureUse> signature_uses{};  // uses by functions imported by name
    std::string severity = "medium";
};

// In file order, then export order. A module is matched by its module key
// and language family, so an import resolved to a file and the file itself,
// or the .ts and .js forms of one path, meet.
std::vector<OpaquePassthrough> find_opaque_passthrough_types(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
