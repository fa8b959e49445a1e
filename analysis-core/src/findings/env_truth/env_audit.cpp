/*
 * Runs the audit from configuration to finished report. The precedence table is settled first,
 * because the readers stamp a rank on each site as it is read. The gathered sites are grouped by
 * variable and matched with reads from contracts and workflows, and each name on either side
 * becomes one declaration. Sorting a declaration's sites must precede its warnings, which take the
 * first site as the winner, and the summary comes last because it counts the finished
 * declarations.
 */
#include "findings/env_truth/env_audit.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "common/paths/paths.h"
#include "findings/env_truth/compose_reader.h"
#include "findings/env_truth/dockerfile_reader.h"
#include "findings/env_truth/dotenv_reader.h"
#include "findings/env_truth/drift_warnings.h"
#include "findings/env_truth/env_discovery.h"
#include "findings/env_truth/env_sites.h"
#include "findings/env_truth/gha_workflow_reader.h"
#include "findings/env_truth/helm_values_reader.h"
#include "findings/env_truth/k8s_manifest_reader.h"
#include "findings/env_truth/npm_script_reader.h"
#include "findings/env_truth/sops_marker.h"
#include "snapshot/utc_time.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

namespace {

namespace fs = std::filesystem;

void append(std::vector<NamedEnvSource>& all, std::vector<NamedEnvSource> more) {
    all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The first audited root the file resolves inside, after links; none when it
// lies outside all of them.
std::optional<fs::path> confining_root(const fs::path& file, const std::vector<fs::path>& roots) {
    // Roots are tried in the order given, so with nested roots the first that contains the file is
    // returned, not the deepest.
    for (const fs::path& root : roots) {
        if (resolve_path_within_root(root, file)) return root;
    }
    return std::nullopt;
}

// Workflow reads stay apart from the sources because they are joined later, by name, with the
// contract reads.
struct GatheredSites {
    std::vector<NamedEnvSource> sources;
    std::vector<std::pair<std::string, EnvReadSite>> workflow_reads;
};

GatheredSites read_all(const EnvFileSets& files, const std::vector<fs::path>& roots, const PrecedenceTable& table) {
    GatheredSites gathered;
    std::vector<NamedEnvSource>& all = gathered.sources;
    for (const EnvFileInput& file : files.dotenv) {
        append(all, parse_dotenv_file(file, rank_of(table, EnvSourceKind::DotEnv), false));
    }
    for (const EnvFileInput& file : files.env_rc) {
        append(all, parse_dotenv_file(file, rank_of(table, EnvSourceKind::EnvRc), true));
    }
    for (const EnvFileInput& file : files.dockerfiles) {
        append(all, parse_dockerfile_env(file, rank_of(table, EnvSourceKind::Dockerfile)));
    }
    // Filled by all compose files before any queued file is read.
    std::vector<fs::path> env_file_queue;
    for (const EnvFileInput& file : files.compose) {
        append(all, parse_compose_file(file, rank_of(table, EnvSourceKind::DockerCompose), env_file_queue));
    }
    for (const fs::path& queued : env_file_queue) {
        // A file named by a compose file is read only inside the audited
        // roots; "dir/../x" is settled by its text first.
        const fs::path file = queued.lexically_normal();
        const std::optional<fs::path> root = confining_root(file, roots);
        // References outside the roots are passed over silently; the marker pushed by
        // parse_compose_file still records them.
        if (!root) continue;
        // The first root is passed even when another root contains the file, as recorded paths are
        // based on it. The rank still follows the file name, so a queued ".env.production" ranks 8
        // above the base of its kind.
        std::vector<NamedEnvSource> sites =
            parse_dotenv_file({file, roots.front(), *root}, rank_of(table, EnvSourceKind::DockerComposeEnvFile), false);
        // parse_dotenv_file labels its sites DotEnv, so the kind is corrected here while the rank
        // already fits.
        for (NamedEnvSource& site : sites) site.source.kind = EnvSourceKind::DockerComposeEnvFile;
        append(all, std::move(sites));
    }
    for (const EnvFileInput& file : files.kubernetes) append(all, parse_k8s_manifest(file, table));
    for (const EnvFileInput& file : files.helm_values) {
        append(all, parse_helm_values(file, rank_of(table, EnvSourceKind::HelmValues)));
    }
    for (const EnvFileInput& file : files.workflows) {
        // One pass over a workflow yields both declarations and reads, which go to separate lists.
        GhaWorkflowFacts facts = read_gha_workflow(file, rank_of(table, EnvSourceKind::GitHubActionsEnv),
                                                   rank_of(table, EnvSourceKind::GitHubActionsSecret));
        append(all, std::move(facts.sources));
        std::ranges::move(facts.reads, std::back_inserter(gathered.workflow_reads));
    }
    for (const EnvFileInput& file : files.sops) append(all, detect_sops_marker(file, rank_of(table, EnvSourceKind::SopsFile)));
    for (const EnvFileInput& file : files.package_json) {
        append(all, parse_npm_scripts(file, rank_of(table, EnvSourceKind::NpmScript)));
    }
    // Tauri configuration files are recognised but not read.
    return gathered;
}

EnvTruthSummary summarise(const std::vector<EnvDeclaration>& declarations, std::uint64_t orphan_reads,
                          const PrecedenceTable& table) {
    EnvTruthSummary summary;
    summary.total_declarations = declarations.size();
    summary.orphan_reads = orphan_reads;
    for (const EnvDeclaration& declaration : declarations) {
        // Counts sites, not variables: a name declared in three places adds three.
        summary.total_sources += declaration.sources.size();
        for (const EnvTruthWarning& warning : declaration.precedence_warnings) {
            ++summary.warnings_by_kind[std::string(kind_name_of(warning))];
        }
    }
    // The table and env_source_kinds are matched by index, so their order must stay the same.
    for (std::size_t i = 0; i < table.size(); ++i) summary.precedence_table[std::string(env_source_kinds[i].table)] = table[i];
    return summary;
}

}  // namespace

std::map<std::string, std::vector<EnvReadSite>> collect_contract_reads(
    const snapshot::Snapshot* snapshot, const std::vector<std::pair<std::string, EnvReadSite>>& workflow_reads) {
    std::map<std::string, std::vector<EnvReadSite>> reads;
    // Without a snapshot or its semantic facts, only the workflow reads are returned.
    if (snapshot != nullptr && snapshot->semantic_facts) {
        for (const snapshot::EnvContract& contract : snapshot->semantic_facts->env_contracts) {
            if (std::ranges::find(contract.required_for, "Makefile variable assignment") != contract.required_for.end()) {
                continue;
            }
            std::vector<EnvReadSite> sites;
            for (const std::string& file : contract.used_in_files) {
                sites.push_back({.file = file, .line = std::nullopt, .symbol = std::nullopt,
                                 .required_for = contract.required_for});
            }
            // A contract that lists no files still leaves an entry, so its variable reaches the
            // report with no reads and is not counted as an orphan.
            reads[contract.name] = std::move(sites);
        }
    }
    // Must follow the contract loop, whose assignment would otherwise discard reads already added
    // under the same name.
    for (const auto& [name, site] : workflow_reads) reads[name].push_back(site);
    return reads;
}

EnvTruthReport run_env_truth(const EnvAuditRequest& request, const snapshot::Snapshot* snapshot) {
    PrecedenceTable table = default_precedence_table();
    if (request.config && request.config->precedence) {
        // Overrides must be in place before read_all, since later changes to the table would not
        // reach sites already ranked.
        apply_precedence_overrides(table, *request.config->precedence, request.quiet);
    }
    std::vector<fs::path> roots;
    for (const std::string& root : request.roots) roots.push_back(paths::to_native(root));

    GatheredSites gathered = read_all(discover_env_files(roots, request.paths), roots, table);
    std::unordered_map<std::string, std::vector<EnvSource>> grouped = group_sources_by_name(std::move(gathered.sources));
    std::erase_if(grouped, [](const auto& entry) { return is_reserved_env_name(entry.first); });
    std::map<std::string, std::vector<EnvReadSite>> reads = collect_contract_reads(snapshot, gathered.workflow_reads);
    // Workflow reads alone do not set this, so with no contracts in the snapshot no declaration is
    // reported as unread.
    const bool contracts = snapshot != nullptr && snapshot->semantic_facts && !snapshot->semantic_facts->env_contracts.empty();

    std::vector<std::string> names;
    for (const auto& [name, sources] : grouped) names.push_back(name);
    for (const auto& [name, sites] : reads) {
        // A name both declared and read is already listed, so each name occurs once.
        if (!grouped.contains(name)) names.push_back(name);
    }
    // The grouping map has no defined order; sorting gives the report the same order on every run.
    std::ranges::sort(names);

    EnvTruthReport report;
    report.generated_at = format_report_time(std::chrono::system_clock::now());
    report.roots = request.roots;
    for (std::string& name : names) {
        EnvDeclaration declaration;
        // Moving out of the maps is fine because each name is visited once. A name missing on one
        // side leaves that list empty.
        if (auto found = grouped.find(name); found != grouped.end()) declaration.sources = std::move(found->second);
        if (auto found = reads.find(name); found != reads.end()) declaration.reads = std::move(found->second);
        // Highest rank first, then path, with full ties left in their incoming order. Ranks 50 for
        // "b", 50 for "a" and 60 for "c" give c, a, b, so c is the winner.
        std::ranges::stable_sort(declaration.sources, [](const EnvSource& a, const EnvSource& b) {
            if (a.precedence_rank != b.precedence_rank) return a.precedence_rank > b.precedence_rank;
            return a.path < b.path;
        });
        declaration.authority = declaration.sources.empty() ? Authority::StaleOrUnknown : Authority::SemanticGuess;
        declaration.precedence_warnings = evaluate_drift_warnings(name, declaration.sources, declaration.reads,
                                                                  contracts, request.stale_threshold_days);
        if (declaration.sources.empty() && !declaration.reads.empty()) {
            // The reads are copied, since the declaration keeps its own list as well.
            report.orphan_reads.push_back({name, declaration.reads});
        }
        // Moved only now, because the warnings and the orphan entry above still need the name.
        declaration.name = std::move(name);
        report.declarations.push_back(std::move(declaration));
    }
    report.summary = summarise(report.declarations, report.orphan_reads.size(), table);
    return report;
}

std::string format_report_time(std::chrono::system_clock::time_point time) {
    // floor rounds towards the past, so the remainder is never negative even before 1970: -0.25 s
    // becomes second -1 plus 750000000 ns.
    const auto whole = std::chrono::floor<std::chrono::seconds>(time);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time - whole).count();
    const snapshot::UtcTime utc = snapshot::utc_time_from_seconds(whole.time_since_epoch().count());
    // The format has a four-digit year, so a time outside 0 to 9999 is replaced by the epoch.
    if (utc.year < 0 || utc.year > 9999) return "1970-01-01T00:00:00Z";
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", utc.year, utc.month, utc.day, utc.hour,
                                   utc.minute, utc.second);
    if (nanoseconds != 0) {
        // Padding to nine digits keeps leading zeros before the trailing ones are cut: 5000000 ns
        // becomes "005000000" and then ".005". A nonzero count leaves at least one digit, so the
        // cutting stops.
        std::string fraction = fmt::format("{:09}", nanoseconds);
        while (fraction.ends_with('0')) fraction.pop_back();
        text += "." + fraction;
    }
    return text + "Z";
}

}  // namespace corv::analyzer::findings
