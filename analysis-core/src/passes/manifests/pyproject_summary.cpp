/*
 * Parses the text once and reads the `project` and `tool.poetry` tables through readers that
 * accept a null table, so either section may be missing.
 */
#include "passes/manifests/pyproject_summary.h"

#include <algorithm>

#include "passes/manifests/toml_values.h"

namespace corv::analyzer {

std::optional<snapshot::PyProjectSummary> summarize_pyproject(std::string_view text) {
    const std::optional<toml::table> document = parse_toml_document(text);
    if (!document) return std::nullopt;
    const toml::table* project = table_at(&*document, "project");
    const toml::table* poetry = table_at(table_at(&*document, "tool"), "poetry");
    snapshot::PyProjectSummary summary;
    summary.project_name = string_at(project, "name");
    summary.poetry_name = string_at(poetry, "name");
    summary.scripts = sorted_keys_at(project, "scripts");
    // A script declared in both sections is listed once.
    for (std::string& name : sorted_keys_at(poetry, "scripts")) {
        if (std::find(summary.scripts.begin(), summary.scripts.end(), name) == summary.scripts.end()) {
            summary.scripts.push_back(std::move(name));
        }
    }
    // Appended Poetry names can break the order: "b" from `project` followed by "a" from Poetry
    // has to become "a", "b".
    std::stable_sort(summary.scripts.begin(), summary.scripts.end());
    summary.entry_points = sorted_keys_at(project, "entry-points");
    return summary;
}

}  // namespace corv::analyzer
