// The project-wide semantic facts the scan computes after the roots are
// merged. The passes that are not built yet have their final signature and
// an empty body that says what fills it; the scan calls them exactly as it
// will then.
#pragma once

#include <filesystem>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer {

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::filesystem::path& project_root);

}  // namespace corv::analyzer
