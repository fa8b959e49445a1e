// The texts a refactor plan carries besides its moves: the re-export shims
// left at the old paths of heavily imported files, written in the moved
// file's language, and each phase's shell commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "findings/refactor_plan/refactor_plan.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// One shim per move with at least four direct consumers whose file has
// exports, in the order of the moves.
std::vector<RefactorShim> build_shims(const std::vector<RefactorMove>& moves, const snapshot::Snapshot& snapshot);

// The import path from `source`'s directory to `target`, without the
// target's extension: "../ui/Button", "./ui/Button".
std::string shim_import_path(std::string_view source, std::string_view target);

// "mkdir -p <parent>" and "git mv <source> <target>" per move, one per line,
// no final line feed. Paths are shell-quoted when they need it, so pasting
// the lines never runs a file name.
std::string phase_git_script(const std::vector<RefactorMove>& moves);

}  // namespace corv::analyzer::findings
