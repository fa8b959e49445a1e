// React effect lint of one file: finds `useEffect` / `useLayoutEffect` calls
// on the full syntax tree and judges each callback's body by its text: async
// work, timeouts, intervals and event listeners that are never cleaned up.
// Run on demand; never part of the scan.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lints/lint_finding.h"

namespace corv::analyzer::lint {

struct ReactLintRule {
    std::string_view rule;
    std::string_view severity;
    std::string_view message;
    std::string_view suggestion;
};

// Indexed by the checks of the lint: async work, timeout, interval, listener.
extern const std::array<ReactLintRule, 4> REACT_LINT_RULES;

// `path` picks the grammar (only ts, js, tsx and jsx files are linted);
// `finding_path` goes into every finding. Never fails: a text with any syntax
// error gives no findings. Findings follow the source order of the effects.
std::vector<ReactLintFinding> lint_react_effects(std::string_view text, std::string_view path,
                                                 std::string_view finding_path);

}  // namespace corv::analyzer::lint
