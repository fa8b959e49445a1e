// The Zig analyser (source and object-notation files): `@import` targets
// become imports, public functions, constants and variables and the named
// test blocks exports. Line by line with three patterns and a small lexical
// scan for "//" comments; no parser, never fails. It does not resolve the
// imports (the scan's include resolver does) and fills no other member.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::zig {

// `record_path` is the file's path as the scan gives it.
snapshot::FileAnalysis analyze_zig_file(std::string_view text, std::string record_path);

}  // namespace corv::lang::zig
