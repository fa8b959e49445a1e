/*
 * Counts the gathered lint issues and writes them as one JSON document with an "issues" array and
 * a "summary". The total used for the exit status and the one in the summary come from the same
 * function, and each counted issue becomes one array element. A new kind of issue therefore has to
 * be added to the total, the array and the summary together.
 */
#include "cli/commands/lint_issues.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "common/json/value_writer.h"

namespace corv::cli {

namespace {

using nlohmann::json;

// nlohmann::json reads a braced list of pairs that start with a string as an object, so this is
// {"path": ..., "line": ...}.
json location(const std::string& path, std::uint64_t line) { return {{"path", path}, {"line", line}}; }

// `drift` labels the whole list, so a reader can tell the cases apart under the one kind
// "entrypoint_drift".
void add_drift(json& issues, std::string_view drift, const std::vector<snapshot::EntrypointDriftItem>& items) {
    for (const snapshot::EntrypointDriftItem& item : items) {
        issues.push_back({{"kind", "entrypoint_drift"}, {"drift", drift}, {"path", item.path}, {"source", item.source}});
    }
}

void add_file_lints(json& issues, std::string_view lint, const std::vector<analyzer::lint::LintFinding>& found) {
    for (const analyzer::lint::LintFinding& finding : found) {
        issues.push_back({{"kind", "file_lint"},
                          {"lint", lint},
                          {"file", finding.file},
                          {"line", finding.line},
                          {"column", finding.column},
                          {"rule", finding.rule},
                          {"severity", finding.severity},
                          {"message", finding.message}});
    }
}

}  // namespace

// Lists of 1, 0, 2 and 1 entries give 4. The lint report also relies on 0 here to mean that there
// is no drift to print.
std::uint64_t entrypoint_drift_count(const snapshot::EntrypointDriftSummary& drift) {
    return drift.declared_missing.size() + drift.declared_without_marker.size() + drift.code_only_entrypoints.size() +
           drift.declared_unresolved.size();
}

// With 2 missing handlers, 3 orphan events, a null drift and 1 TypeScript finding, the total is 6,
// or 3 when orphans are not counted.
std::uint64_t lint_issue_total(const LintIssues& issues, bool count_orphans) {
    return issues.missing_handlers.size() + (count_orphans ? issues.orphan_events.size() : 0) +
           (issues.entrypoint_drift ? entrypoint_drift_count(*issues.entrypoint_drift) : 0) +
           issues.file_lints.ts.size() + issues.file_lints.react.size() + issues.file_lints.memory.size();
}

// count_orphans must be the value used for the exit status, or the document and the status would
// disagree.
std::string lint_issues_json(const LintIssues& issues, bool count_orphans) {
    // Starts as an array because a default json value is null; a run without issues then prints []
    // for "issues".
    json listed = json::array();
    for (const analyzer::findings::CommandGap& gap : issues.missing_handlers) {
        json locations = json::array();
        for (const auto& [path, line] : gap.locations) locations.push_back(location(path, line));
        listed.push_back({{"kind", "missing_handler"}, {"name", gap.name}, {"locations", std::move(locations)}});
    }
    if (count_orphans) {
        for (const snapshot::EventBridge* bridge : issues.orphan_events) {
            listed.push_back({{"kind", "orphan_event"},
                              {"name", bridge->name},
                              {"reason", bridge->emits.empty() ? "no emitters" : "no listeners"}});
        }
    }
    if (issues.entrypoint_drift) {
        const snapshot::EntrypointDriftSummary& drift = *issues.entrypoint_drift;
        add_drift(listed, "missing", drift.declared_missing);
        add_drift(listed, "no_marker", drift.declared_without_marker);
        add_drift(listed, "unresolved", drift.declared_unresolved);
        // Written here and not through add_drift, as these are EntrypointSummary records, and the
        // object carries no "source".
        for (const snapshot::EntrypointSummary& entry : drift.code_only_entrypoints) {
            listed.push_back({{"kind", "entrypoint_drift"}, {"drift", "code_only"}, {"path", entry.path}});
        }
    }
    add_file_lints(listed, "typescript", issues.file_lints.ts);
    add_file_lints(listed, "react", issues.file_lints.react);
    add_file_lints(listed, "memory", issues.file_lints.memory);

    // The six counts below "total" add up to it. Checks that were left out appear as 0, so the
    // keys are the same in every run.
    json summary = {
        {"total", lint_issue_total(issues, count_orphans)},
        {"missing_handlers", issues.missing_handlers.size()},
        {"orphan_events", count_orphans ? issues.orphan_events.size() : 0},
        {"entrypoint_drift", issues.entrypoint_drift ? entrypoint_drift_count(*issues.entrypoint_drift) : 0},
        {"typescript_lint", issues.file_lints.ts.size()},
        {"react_lint", issues.file_lints.react.size()},
        {"memory_lint", issues.file_lints.memory.size()},
    };
    return corv::json::value_to_text(json{{"issues", std::move(listed)}, {"summary", std::move(summary)}}) + "\n";
}

}  // namespace corv::cli
