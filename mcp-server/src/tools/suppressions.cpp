/*
 * Collects the silencers of a project and reports them as JSON, with counts per kind and one entry
 * per match. The request passes the project guard, then the kind filter, and the scan starts only
 * once both have accepted it. Refusals and a failed serialization come back as JSON error
 * documents with the failure flag set.
 */
#include "mcp-server/src/tools/suppressions.h"

#include "common/paths/paths.h"
#include "findings/silencers/silencer_kind_tokens.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/tools/error_documents.h"

namespace corv::mcp {

namespace findings = analyzer::findings;

namespace {

// A template, so one body serves both count tables of the inventory whatever their types. No
// counts give an empty object rather than null.
template <class Counts>
nlohmann::json by_kind_name(const Counts& counts) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [kind, count] : counts) object[std::string(findings::name_of(kind))] = count;
    return object;
}

}  // namespace

nlohmann::json suppressions_document(const findings::SilencerInventory& inventory, const std::filesystem::path& project,
                                     const SuppressionsParams& params) {
    nlohmann::json matches = nlohmann::json::array();
    for (const findings::SilencerRecord& record : inventory.records) {
        nlohmann::json match{{"file", record.file},
                             {"kind", findings::name_of(record.kind)},
                             {"line", record.line},
                             {"snippet", record.snippet}};
        // A record without a rule leaves the key out instead of writing null.
        if (record.rule_id) match["rule_id"] = *record.rule_id;
        matches.push_back(std::move(match));
    }
    // The totals are taken from the inventory, not recounted from `matches`, and `filter` echoes
    // the kinds as requested.
    return {{"counts", by_kind_name(inventory.by_kind)},
            {"detection", "literal-only"},
            {"files_per_kind", by_kind_name(inventory.files_by_kind)},
            {"filter", params.kinds},
            {"include_fixtures", params.include_fixtures},
            {"matches", std::move(matches)},
            {"project", paths::from_native(project)},
            {"total", inventory.total},
            {"total_files", inventory.files}};
}

ToolAnswer run_suppressions(CorvaneServer&, const SuppressionsParams& params) {
    auto guarded = resolve_project_path(params.project, params.force_no_git);
    if (auto* refused = std::get_if<GuardError>(&guarded)) return ToolAnswer::failure(error_json(*refused));
    const auto& project = std::get<std::filesystem::path>(guarded);
    findings::SilencerFilter filter;
    // Fills `filter` through the reference and returns the first problem as a kind name; the
    // filter is used only when nothing is returned.
    if (const auto unknown = findings::build_silencer_filter(params.kinds, filter)) {
        return ToolAnswer::failure(message_error_json(
            "unknown kind '" + *unknown + "'. Valid: " +
            findings::valid_silencer_kinds(findings::SilencerKindOrder::declaration)));
    }
    // With fixtures included the pattern list is empty, so every exclusion of the ignore file is
    // dropped, not just those for fixtures.
    const std::vector<std::string> patterns =
        params.include_fixtures ? std::vector<std::string>{} : findings::load_semgrepignore(project);
    const auto inventory = findings::collect_silencers(project, filter, patterns);
    // Writing can fail here, and the failure becomes the answer; `pretty_json_text`, used by the
    // snapshot tools, replaces bad text instead.
    Result<std::string> text = write_json(suppressions_document(inventory, project, params), 2);
    if (!text) return ToolAnswer::failure(message_error_json("serialization error: " + text.error().message));
    return std::move(text.value());
}

}  // namespace corv::mcp
