/*
 * Holds the regular expressions by which the analyser recognises imports, public declarations and
 * named tests in a line of Zig.
 */
#include "lang/zig/patterns.h"

namespace corv::lang::zig {

const regex::Regex& zig_test_decl() { return CORV_STATIC_REGEX(R"re(^\s*test\s+(?:"[^"]*"|[A-Za-z_][A-Za-z0-9_]*)\s*\{)re"); }

// At most one modifier may stand between `pub` and the keyword.
const regex::Regex& zig_pub_decl() {
    return CORV_STATIC_REGEX(
        R"(^\s*pub\s+(?:inline\s+|extern\s+|export\s+|threadlocal\s+)?(fn|const|var)\s+([A-Za-z_][A-Za-z0-9_]*))");
}

const regex::Regex& zig_import() { return CORV_STATIC_REGEX(R"re(@import\(\s*"([^"]+)"\s*\))re"); }

}  // namespace corv::lang::zig
