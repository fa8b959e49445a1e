/*
 * Holds the guide as one constant string and nothing else, so the help path prints it without
 * building any text at run time.
 */
#include "cli/alias_guide.h"

namespace corv::cli {

// Adjacent literals join into one string, so a line lacking its own "\n" would run into the next.
// The header must stay included: its extern declaration gives this const external linkage, which a
// namespace-scope const otherwise lacks.
const std::string_view kCorvaneMigrationGuide =
    "corvane (DEPRECATED - use `corv` instead)\n"
    "\n"
    "This binary will be removed in v1.0. All commands work with `corv`.\n"
    "\n"
    "Migration Guide:\n"
    "  corvane                    ->  corv auto\n"
    "  corvane -A --dead          ->  corv dead\n"
    "  corvane -A --circular      ->  corv cycles\n"
    "  corvane -A --report f.html ->  corv report --html f.html\n"
    "  corvane slice file         ->  corv slice file\n"
    "  corvane --for-ai           ->  corv --for-ai\n"
    "\n"
    "New Features in `corv`:\n"
    "  corv auto              Full scan + findings (cached artifacts; set CORV_CACHE_DIR to override)\n"
    "  corv doctor            Interactive diagnostics\n"
    "  corv findings          Canonical findings JSON\n"
    "  corv dead              Find unused exports\n"
    "  corv cycles            Find circular imports\n"
    "  corv twins             Find duplicate symbols\n"
    "  corv health            Quick health check\n"
    "  corv find <name>       Find symbol definitions\n"
    "\n"
    "Run `corv --help` for full documentation.\n";

}  // namespace corv::cli
