// The shell-script analyser: sourced files become imports, defined functions
// and exported variables exports, and the commands the script runs its
// `local_uses`. Line by line with five patterns and a small lexical scan; no
// parser, never fails. It does not resolve the sourced files (the scan's
// include resolver does) and fills no other member.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::shell {

// `record_path` is the file's path as the scan gives it.
snapshot::FileAnalysis analyze_shell_script(std::string_view text, std::string record_path);

}  // namespace corv::lang::shell
