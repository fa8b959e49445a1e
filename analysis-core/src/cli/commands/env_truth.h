// `corv env-truth [ROOTS...]`: where each environment variable is declared,
// which declaration wins and where they drift, as Markdown or JSON, with a
// CI gate on chosen warning kinds. Uses the snapshot when one exists and
// never scans; no value is ever printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

enum class EnvFailOnKind {
    StaleSealedOverridesFreshPlain,
    StaleOverridesFresh,
    MultiSourceMismatch,
    OrphanCodeReference,
    OrphanDeclaration,
    AnyWarning
};

struct FailOnKinds {
    std::vector<EnvFailOnKind> kinds;
    std::optional<std::string> unknown;  // the first text that names no kind
};
FailOnKinds parse_fail_on_kinds(const std::vector<std::string>& texts);

Exit run_env_truth_command(const EnvTruthCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
