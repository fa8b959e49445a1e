/*
 * Turns an EnvTruthReport into JSON by passing one json::Writer down through small helpers, each
 * of which writes a piece at the writer's current position. Some helpers write a key and its value
 * and must be called inside an open object; others write a bare object and need the caller to have
 * written a key or opened an array. Each begin call is closed in the same function, and the order
 * of the calls is the order of the members in the document.
 */
#include "findings/env_truth/env_report_json.h"

#include <optional>

namespace corv::analyzer::findings {

namespace {

// Both arrays are indexed by EnvValueState::Kind and must follow the order of its enumerators. An
// empty entry in the second one means that this kind has no detail member.
constexpr std::string_view kValueStateNames[] = {"plain", "encrypted", "env_from", "secret", "empty"};
constexpr std::string_view kValueStateDetail[] = {"value_hash", "marker", "reference", "", ""};

// An absent value is written as null instead of leaving out the member, so readers find the same
// members in each object.
void optional_u32(json::Writer& out, std::string_view member, const std::optional<std::uint32_t>& value) {
    out.key(member);
    if (value) {
        out.u64(*value);
    } else {
        out.null();
    }
}

void strings(json::Writer& out, std::string_view member, const std::vector<std::string>& texts) {
    out.key(member);
    out.begin_array();
    for (const std::string& text : texts) out.string(text);
    out.end_array();
}

// A plain value gives the members "kind" and "value_hash", an encrypted one "kind" and "marker";
// secret and empty values give "kind" alone.
void value_state(json::Writer& out, const EnvValueState& state) {
    const auto index = static_cast<std::size_t>(state.kind);
    out.begin_object();
    out.key("kind");
    out.string(kValueStateNames[index]);
    if (!kValueStateDetail[index].empty()) {
        out.key(kValueStateDetail[index]);
        out.string(state.detail);
    }
    out.end_object();
}

void source(json::Writer& out, const EnvSource& site) {
    out.begin_object();
    out.key("kind");
    // The `json` name is not the same as the `table` name for each kind: GitHubActionsEnv is
    // "git_hub_actions_env" here but "github_actions_env" in the precedence table.
    out.string(names_of(site.kind).json);
    out.key("path");
    out.string(site.path);
    optional_u32(out, "line", site.line);
    out.key("mtime");
    out.string(site.mtime);
    optional_u32(out, "mtime_age_days", site.mtime_age_days);
    optional_u32(out, "git_age_days", site.git_age_days);
    out.key("value_present");
    value_state(out, site.value_present);
    out.key("precedence_rank");
    out.u64(site.precedence_rank);
    out.end_object();
}

// Visitor with one overload per warning type; std::visit does not compile if an alternative lacks
// one. It writes members into the object that warning() has already opened, and holds the writer
// by reference, so it must not outlive it.
struct WarningFields {
    json::Writer& out;
    void operator()(const StaleOverridesFresh& w) const {
        text("stale_source", w.stale_source);
        text("fresh_source", w.fresh_source);
        number("age_delta_days", w.age_delta_days);
    }
    void operator()(const MultiSourceValueMismatch& w) const { strings(out, "sources", w.sources); }
    void operator()(const OrphanCodeReference& w) const { strings(out, "read_sites", w.read_sites); }
    void operator()(const OrphanDeclaration& w) const { strings(out, "sources", w.sources); }
    void operator()(const SealedSecretSuspectedStale& w) const {
        text("sealed_path", w.sealed_path);
        number("sealed_age_days", w.sealed_age_days);
        number("plain_age_days", w.plain_age_days);
    }
    void operator()(const EncryptedDecodeBlocked& w) const { text("source", w.source); }

    void text(std::string_view member, const std::string& value) const {
        out.key(member);
        out.string(value);
    }
    void number(std::string_view member, std::uint32_t value) const {
        out.key(member);
        out.u64(value);
    }
};

// The fields stand next to "kind" in one flat object, not in a nested one: an
// EncryptedDecodeBlocked gives "kind" and "source".
void warning(json::Writer& out, const EnvTruthWarning& found) {
    out.begin_object();
    out.key("kind");
    out.string(kind_name_of(found));
    std::visit(WarningFields{out}, found);
    out.end_object();
}

}  // namespace

// Writes the key as well as the array, so it needs an open object. The member name is a parameter
// because a declaration calls its list "reads" and an orphan read calls it "read_sites".
void orphan_read_to_json(json::Writer& out, std::string_view member, const std::vector<EnvReadSite>& reads) {
    out.key(member);
    out.begin_array();
    for (const EnvReadSite& read : reads) {
        out.begin_object();
        out.key("file");
        out.string(read.file);
        optional_u32(out, "line", read.line);
        out.key("symbol");
        if (read.symbol) {
            out.string(*read.symbol);
        } else {
            out.null();
        }
        strings(out, "required_for", read.required_for);
        out.end_object();
    }
    out.end_array();
}

// Writes a bare object without a key, so it fits as an array element. Empty lists are written as
// empty arrays.
void env_truth_report_to_json(json::Writer& out, const EnvDeclaration& declaration) {
    out.begin_object();
    out.key("name");
    out.string(declaration.name);
    out.key("sources");
    out.begin_array();
    for (const EnvSource& site : declaration.sources) source(out, site);
    out.end_array();
    orphan_read_to_json(out, "reads", declaration.reads);
    out.key("precedence_warnings");
    out.begin_array();
    for (const EnvTruthWarning& found : declaration.precedence_warnings) warning(out, found);
    out.end_array();
    out.key("authority");
    out.string(wire_name_of(declaration.authority));
    out.end_object();
}

// Writes a key and its object, with one member per kind in the order of the map's sorted names.
void precedence_table_to_json(json::Writer& out, const std::map<std::string, std::uint8_t>& table) {
    out.key("precedence_table");
    out.begin_object();
    for (const auto& [name, rank] : table) {
        out.key(name);
        out.u64(rank);
    }
    out.end_object();
}

std::string render_env_truth_json(const EnvTruthReport& report) {
    std::string text;
    // The writer puts its output into `text`, which must therefore be declared first and is
    // complete only once the outermost object is closed.
    json::Writer out(text);
    out.begin_object();
    out.key("schema_version");
    out.string(report.schema_version);
    out.key("generated_at");
    out.string(report.generated_at);
    strings(out, "roots", report.roots);
    out.key("declarations");
    out.begin_array();
    for (const EnvDeclaration& declaration : report.declarations) env_truth_report_to_json(out, declaration);
    out.end_array();
    out.key("orphan_reads");
    out.begin_array();
    for (const EnvOrphanRead& orphan : report.orphan_reads) {
        out.begin_object();
        out.key("name");
        out.string(orphan.name);
        orphan_read_to_json(out, "read_sites", orphan.read_sites);
        out.end_object();
    }
    out.end_array();
    out.key("summary");
    out.begin_object();
    out.key("total_declarations");
    out.u64(report.summary.total_declarations);
    out.key("total_sources");
    out.u64(report.summary.total_sources);
    // This member is the count inside the summary; the member of the same name at the top level is
    // the list.
    out.key("orphan_reads");
    out.u64(report.summary.orphan_reads);
    out.key("warnings_by_kind");
    out.begin_object();
    // Only kinds present in the map appear, so a report without warnings gives an empty object.
    for (const auto& [kind, count] : report.summary.warnings_by_kind) {
        out.key(kind);
        out.u64(count);
    }
    out.end_object();
    precedence_table_to_json(out, report.summary.precedence_table);
    out.end_object();
    out.end_object();
    return text;
}

}  // namespace corv::analyzer::findings
