/*
 * Reads one workflow into two lists, the places that declare a variable and the places that read
 * one. Declarations come first, from the workflow's own `env`, then each job's, then those of the
 * job's steps, followed by one record per distinct secret. Script reads are collected next,
 * because the last pass adds a read for just those secrets that no script has read. A file that
 * cannot be read or parsed yields both lists empty.
 */
#include "findings/env_truth/gha_workflow_reader.h"

#include <set>
#include <string_view>

#include "common/regex/regex.h"
#include "findings/env_truth/masked_reference.h"
#include "findings/env_truth/yaml_env_values.h"

namespace corv::analyzer::findings {

namespace {

using yaml::Value;

EnvValueState workflow_string_state(const std::string& text) {
    if (text.find("${{") != std::string::npos) {
        return {EnvValueState::Kind::EnvFrom, mask_outside_expressions(text, "${{", "}}")};
    }
    return plain_or_empty(text);
}

// Each job's mapping, in order.
template <class Each>
void for_each_job(const Value& document, Each each) {
    const Value* jobs = yaml::lookup(document, "jobs");
    if (jobs == nullptr || jobs->kind != Value::Kind::Mapping) return;
    for (const auto& [key, job] : jobs->entries) {
        // Tags are looked through first, so a tagged mapping still counts as a job. Entries of
        // another kind are skipped.
        const Value& inner = yaml::untagged(*job);
        if (inner.kind == Value::Kind::Mapping) each(inner);
    }
}

template <class Each>
void for_each_step(const Value& job, Each each) {
    const Value* steps = yaml::lookup(job, "steps");
    if (steps == nullptr || steps->kind != Value::Kind::Sequence) return;
    for (const yaml::ValuePtr& step : steps->items) each(yaml::untagged(*step));
}

// Names of `secrets.NAME` expressions in every string value (mapping values
// and sequence items; keys and tagged values are not searched).
std::set<std::string> referenced_secrets(const Value& document) {
    // The name must be the entire expression, apart from white space, and in upper case: `${{
    // secrets.API_KEY }}` yields API_KEY.
    const regex::Regex& secret = CORV_STATIC_REGEX(R"(\$\{\{\s*secrets\.([A-Z_][A-Z0-9_]*)\s*\}\})");
    std::set<std::string> names;
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack. The
    // visiting order does not show in the result, since the set sorts the names and drops
    // duplicates.
    std::vector<const Value*> pending{&document};
    while (!pending.empty()) {
        const Value& value = *pending.back();
        pending.pop_back();
        if (value.kind == Value::Kind::String) {
            for (const regex::Captures& found : secret.captures_all(value.text)) names.emplace(found.str(1));
        } else if (value.kind == Value::Kind::Sequence) {
            for (const yaml::ValuePtr& item : value.items) pending.push_back(item.get());
        } else if (value.kind == Value::Kind::Mapping) {
            for (const auto& [key, entry] : value.entries) pending.push_back(entry.get());
        }
    }
    return names;
}

// `run` with every "${{ ... }}" expression (to the end when it never
// closes) replaced by one space.
std::string without_expressions(std::string_view script) {
    std::string kept;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = script.find("${{", at);
        // When no marker is left, start is npos and the count is still huge, so substr clamps it
        // and the rest of the script is kept.
        kept.append(script.substr(at, start - at));
        if (start == std::string_view::npos) break;
        // The space keeps neighbours apart: `$A${{ x }}B` becomes `$A B`, which reads A, where
        // plain removal would give `$AB` and a read of a different variable.
        kept += ' ';
        const std::size_t end = script.find("}}", start + 3);
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return kept;
}

void collect_script_reads(const Value& document, const std::string& path,
                          std::vector<std::pair<std::string, EnvReadSite>>& reads) {
    const regex::Regex& variable = CORV_STATIC_REGEX(R"(\$\{([A-Z_][A-Z0-9_]*)\}|\$([A-Z_][A-Z0-9_]*))");
    // Shared by all jobs and steps, so a name gets one read for the whole workflow, at its first
    // appearance.
    std::set<std::string, std::less<>> seen;
    for_each_job(document, [&](const Value& job) {
        for_each_step(job, [&](const Value& step) {
            const std::string* run = yaml::string_of(yaml::lookup(step, "run"));
            if (run == nullptr) return;
            // Expressions go before the search, so nothing inside `${{ ... }}` is taken for a
            // shell variable.
            const std::string script = without_expressions(*run);
            for (const regex::Captures& found : variable.captures_all(script)) {
                // Group 1 holds the braced form and group 2 the bare one; a match fills just one
                // of them.
                const std::string_view name = found.get(1) ? found.str(1) : found.str(2);
                if (!seen.emplace(name).second) continue;
                reads.emplace_back(std::string(name), EnvReadSite{.file = path,
                                                                  .line = std::nullopt,
                                                                  .symbol = std::nullopt,
                                                                  .required_for = {"github_actions_workflow"}});
            }
        });
    });
}

}  // namespace

void collect_gha_expressions(const Value& env, const EnvFileStamp& stamp, std::uint8_t rank,
                             std::vector<NamedEnvSource>& out) {
    const Value& mapping = yaml::untagged(env);
    // An `env` given as a single expression string has no entries to list, so it yields nothing.
    if (mapping.kind != Value::Kind::Mapping) return;
    for (const auto& [key, value] : mapping.entries) {
        const std::string* name = yaml::string_of(key.get());
        if (name == nullptr) continue;
        out.push_back(env_site(*name, EnvSourceKind::GitHubActionsEnv, rank, stamp, std::nullopt,
                               yaml_value_state(*value, workflow_string_state)));
    }
}

GhaWorkflowFacts read_gha_workflow(const EnvFileInput& file, std::uint8_t env_rank, std::uint8_t secret_rank) {
    const std::optional<std::string> text = read_env_file_text(file);
    if (!text) return {};
    const yaml::ValuePtr document = yaml::single_document(*text);
    if (!document) return {};
    const EnvFileStamp stamp = stamp_of(file);
    GhaWorkflowFacts facts;
    // Works on the workflow, a job or a step alike, as each may hold its own `env`. A name
    // declared at several levels gets a site for each, all with the same rank.
    const auto declare = [&](const Value& holder) {
        if (const Value* env = yaml::lookup(holder, "env")) collect_gha_expressions(*env, stamp, env_rank, facts.sources);
    };
    declare(*document);
    for_each_job(*document, [&](const Value& job) {
        declare(job);
        for_each_step(job, declare);
    });
    // The set is sorted, so the records for secrets come out in name order, wherever the workflow
    // mentions them.
    const std::set<std::string> secrets = referenced_secrets(*document);
    for (const std::string& secret : secrets) {
        facts.sources.push_back(env_site(secret, EnvSourceKind::GitHubActionsSecret, secret_rank, stamp, std::nullopt,
                                         {EnvValueState::Kind::EnvFrom, "github_secret"}));
    }
    collect_script_reads(*document, stamp.path, facts.reads);
    // A secret's `${{ secrets.NAME }}` is where the workflow reads it: a
    // secret used only there is read, not a declaration nobody reads.
    std::set<std::string, std::less<>> read_here;
    // This must follow the script pass. A secret NAME that a script also reads as `$NAME` is found
    // here and gets no second read.
    for (const auto& [name, site] : facts.reads) read_here.insert(name);
    for (const std::string& secret : secrets) {
        if (read_here.contains(secret)) continue;
        facts.reads.emplace_back(secret, EnvReadSite{.file = stamp.path,
                                                     .line = std::nullopt,
                                                     .symbol = std::nullopt,
                                                     .required_for = {"github_actions_workflow"}});
    }
    return facts;
}

}  // namespace corv::analyzer::findings
