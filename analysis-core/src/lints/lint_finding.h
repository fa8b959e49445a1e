// One finding of the on-demand lint rules (memory, TypeScript suppression,
// React effect). The rules share one record: the memory and React rules fill
// `suggestion`, the TypeScript rules `snippet`, so either JSON layout (members
// in this order, the optional last one only when present) comes from the one
// description below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "snapshot/describe.h"

namespace corv::analyzer::lint {

struct LintFinding {
    static constexpr std::string_view record_name = "LintFinding";
    std::string file;
    std::uint64_t line = 0;    // from 1
    std::uint64_t column = 0;  // from 1, a byte position within the line
    std::string rule;          // "family/name"
    std::string severity;      // "high", "medium" or "low"
    std::string message;
    std::optional<std::string> suggestion;
    std::optional<std::string> snippet;
    bool operator==(const LintFinding&) const = default;
};

template <class V>
void describe(V& v, LintFinding& r) {
    using snapshot::Absent;
    using snapshot::Emit;
    using snapshot::Rules;
    v("file", r.file, Rules{.absent = Absent::required});
    v("line", r.line, Rules{.absent = Absent::required});
    v("column", r.column, Rules{.absent = Absent::required});
    v("rule", r.rule, Rules{.absent = Absent::required});
    v("severity", r.severity, Rules{.absent = Absent::required});
    v("message", r.message, Rules{.absent = Absent::required});
    v("suggestion", r.suggestion, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("snippet", r.snippet, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
}

using MemoryLintFinding = LintFinding;
using TsLintFinding = LintFinding;
using ReactLintFinding = LintFinding;

}  // namespace corv::analyzer::lint
