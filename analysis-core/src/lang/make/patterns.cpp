/*
 * Anchors every pattern at the start, so an operator or keyword later in the line does not count.
 */
#include "lang/make/patterns.h"

namespace corv::lang::make {

// The character after the colon may not be "=", which rejects "X := 1"; "all:" alone still
// matches.
const regex::Regex& make_target() { return CORV_STATIC_REGEX(R"(^(\.?[A-Za-z_][-A-Za-z0-9_.]*)\s*:\s*([^=].*)?$)"); }

const regex::Regex& make_variable() { return CORV_STATIC_REGEX(R"(^([A-Z_][A-Z0-9_]*)\s*(\?=|:=|\+=|=))"); }

const regex::Regex& make_include() { return CORV_STATIC_REGEX(R"(^\s*(?:-include|sinclude|include)\s+(.+)$)"); }

}  // namespace corv::lang::make
