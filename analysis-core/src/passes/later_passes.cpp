#include "passes/later_passes.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>&, const fs::path&) {
    // The semantic passes (idioms, dispatch edges, reachability, environment contracts) fill this.
    return {};
}

}  // namespace corv::analyzer
