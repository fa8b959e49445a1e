// Why exported Rust symbols that no import reaches are still used: catalogue
// names, methods of impl blocks (trait dispatch or method-call syntax),
// methods a derive emits, items compiled only for tests or behind a cargo
// feature, and names a `pub use` re-exports. Reads each file again with its
// comments masked. Last of the passes: it turns every pass's idiom tags into
// reachability.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "passes/semantic/semantic_pass.h"

namespace corv::analyzer::semantic {

Result<void> run_rust_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts);

// The name one item of a `pub use` exports ("a::B" -> "B", "B as C" -> "C",
// "x::*" -> nothing).
std::optional<std::string> pub_use_exported_name(std::string_view item);

}  // namespace corv::analyzer::semantic
