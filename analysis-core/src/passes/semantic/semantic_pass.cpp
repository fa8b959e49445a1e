/*
 * Builds symbol keys and makes the edits through which semantic passes write tags, reachability
 * and environment reads into the shared SemanticFacts. Tags gather per key in idiom_tags, and
 * reach_by_runtime_roles later turns them into reached symbols, so it sees just the tags added
 * before it is called. Reached keys and their reasons are kept in two containers that the reach
 * functions update together.
 */
#include "passes/semantic/semantic_pass.h"

#include <algorithm>

namespace corv::analyzer::semantic {

std::string symbol_key(std::string_view path, std::string_view name) {
    std::string key;
    // The 2 stands for the "::" separator: path "a.sh" and name "main" reserve 4 + 2 + 4 = 10
    // characters for "a.sh::main".
    key.reserve(path.size() + 2 + name.size());
    key.append(path).append("::").append(name);
    return key;
}

snapshot::IdiomTag idiom_tag_from_entry(const IdiomEntry& entry) {
    return snapshot::IdiomTag{entry.name, entry.classifier, entry.runtime_role, snapshot::IdiomSource::EmbeddedDefault,
                              entry.reasoning};
}

void add_tag(snapshot::SemanticFacts& facts, const std::string& key, snapshot::IdiomTag tag) {
    // The list is created on first use and nothing checks for duplicates, so tagging a key twice
    // leaves two tags. Their order matters to reach_by_runtime_roles, which takes the first that
    // qualifies.
    facts.idiom_tags[key].push_back(std::move(tag));
}

void mark_reached(snapshot::SemanticFacts& facts, const std::string& key, snapshot::ReachReason reason) {
    facts.reachability.reached_symbols.insert(key);
    facts.reachability.reasons.insert_or_assign(key, std::move(reason));
}

void reach_keeping_reason(snapshot::SemanticFacts& facts, const std::string& key, snapshot::ReachReason reason) {
    facts.reachability.reached_symbols.insert(key);
    facts.reachability.reasons.try_emplace(key, std::move(reason));
}

void tag_exports_from_registry(snapshot::SemanticFacts& facts, const IdiomRegistry& registry, LanguageKind language,
                               const snapshot::FileAnalysis& file) {
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (const IdiomEntry* entry = lookup_idiom(registry, language, symbol.name)) {
            add_tag(facts, symbol_key(file.path, symbol.name), idiom_tag_from_entry(*entry));
        }
    }
}

void reach_by_runtime_roles(snapshot::SemanticFacts& facts) {
    using snapshot::RuntimeRole;
    for (const auto& [key, tags] : facts.idiom_tags) {
        const auto reaching = std::find_if(tags.begin(), tags.end(), [](const snapshot::IdiomTag& tag) {
            return tag.runtime_role != RuntimeRole::Metadata && tag.runtime_role != RuntimeRole::Internal;
        });
        if (reaching != tags.end()) {
            // With tags whose roles are Metadata, then some reaching role, the second tag supplies
            // the reason; a key holding just Metadata and Internal tags is left alone.
            reach_keeping_reason(facts, key, snapshot::reach_reason::IdiomRuntimeRole{reaching->runtime_role});
        }
    }
}

void merge_env_read(snapshot::SemanticFacts& facts, std::string_view name, const std::string& file,
                    std::optional<snapshot::EnvContractOccurrence> occurrence) {
    auto contract = std::find_if(facts.env_contracts.begin(), facts.env_contracts.end(),
                                 [&](const snapshot::EnvContract& known) { return known.name == name; });
    if (contract == facts.env_contracts.end()) {
        snapshot::EnvContract added{std::string(name), {file}, {}, {}};
        if (occurrence) added.occurrences.push_back(std::move(*occurrence));
        facts.env_contracts.push_back(std::move(added));
        return;
    }
    if (std::find(contract->used_in_files.begin(), contract->used_in_files.end(), file) ==
        contract->used_in_files.end()) {
        contract->used_in_files.push_back(file);
    }
    // Without an occurrence, as the shell pass calls it, the contract still gains the file but no
    // line or access kind.
    if (!occurrence) return;
    const bool known = std::any_of(contract->occurrences.begin(), contract->occurrences.end(), [&](const auto& seen) {
        return seen.file == occurrence->file && seen.line == occurrence->line &&
               seen.access_kind == occurrence->access_kind;
    });
    if (!known) contract->occurrences.push_back(std::move(*occurrence));
}

}  // namespace corv::analyzer::semantic
