// TypeScript suppression lint of one file, by lines and regular expressions:
// the `@ts-ignore`, `@ts-expect-error` and `@ts-nocheck` directives and
// explicit `any` types. It does not parse, so a directive inside a string
// counts too. Run on demand; never part of the scan.
#pragma once

#include <string_view>
#include <vector>

#include "lints/lint_finding.h"

namespace corv::analyzer::lint {

// Never fails. Test-support files are linted with the lower severity.
std::vector<TsLintFinding> lint_typescript_suppressions(std::string_view path, std::string_view text);

// "low" for test and test-support files, "high" otherwise.
std::string_view lint_severity_for_path(bool is_test);

}  // namespace corv::analyzer::lint
