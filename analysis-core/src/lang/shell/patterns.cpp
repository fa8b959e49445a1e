/*
 * Holds the expressions of the shell analyser's lexical scan; three are anchored at the line
 * start, two match anywhere.
 */
#include "lang/shell/patterns.h"

namespace corv::lang::shell {

const regex::Regex& shell_identifier() { return CORV_STATIC_REGEX(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)"); }

const regex::Regex& shell_command_substitution() { return CORV_STATIC_REGEX(R"(\$\(\s*([A-Za-z_][A-Za-z0-9_]*))"); }

const regex::Regex& shell_export() {
    return CORV_STATIC_REGEX(R"(^\s*(?:export|declare\s+-x)\s+([A-Za-z_][A-Za-z0-9_]*))");
}

// "function build" fills group 1 and "build ()" group 2, never both.
const regex::Regex& shell_function() {
    return CORV_STATIC_REGEX(R"(^\s*(?:function\s+([A-Za-z_][A-Za-z0-9_]*)|([A-Za-z_][A-Za-z0-9_]*)\s*\(\s*\)))");
}

const regex::Regex& shell_source() { return CORV_STATIC_REGEX(R"re(^\s*(?:source|\.)\s+["']?([^"'\s#;]+)["']?)re"); }

}  // namespace corv::lang::shell
