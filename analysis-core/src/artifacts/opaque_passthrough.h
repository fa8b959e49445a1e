// Opaque passthrough types: exported types that no file imports by name but
// that appear in the signatures of functions other files do import, so
// callers hand such values around without being able to name their type.
// Pure: reads only the file records; the quick wins take the first ten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct OpaquePassthrough {
    std::optional<std::uint64_t> line;
    std::string name{};
    std::string file{};
    std::vector<snapshot::SignatureUse> signature_uses{};  // the uses in imported functions
    std::string severity = "medium";
};

// In file order, then export order.
std::vector<OpaquePassthrough> find_opaque_passthrough_types(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
