/*
 * Copies a command's root and test choice, with two global library switches, into one settings
 * value that owns its root text.
 */
#include "cli/commands/structural_checks.h"

#include <string>

namespace corv::cli {

analyzer::findings::StructuralChecksConfig structural_checks_config(std::string_view root, bool include_tests,
                                                                    const GlobalFlags& flags) {
    return {
        .root = std::string(root),
        .include_tests = include_tests,
        .library_mode = flags.library_mode,
        .python_library = flags.python_library,
    };
}

}  // namespace corv::cli
