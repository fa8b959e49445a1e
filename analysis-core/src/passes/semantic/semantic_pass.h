// What every semantic pass is given and the small edits they make to the
// shared facts. A pass reads the scan's records and the registry, may re-read
// sources through semantic_input.h, and only adds to the facts; the symbol
// key of a name is "<recorded file path>::<name>".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "passes/semantic/idiom_registry.h"
#include "passes/semantic/semantic_input.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::semantic {

struct SemanticPassInput {
    const std::vector<snapshot::FileAnalysis>& files;
    const IdiomRegistry& registry;
    const ScannedRoots& roots;
};

std::string symbol_key(std::string_view path, std::string_view name);

// A tag from a catalogue entry: the entry's own name (also when an alias
// matched), always with the source EmbeddedDefault.
snapshot::IdiomTag idiom_tag_from_entry(const IdiomEntry& entry);

void add_tag(snapshot::SemanticFacts& facts, const std::string& key, snapshot::IdiomTag tag);

// Reached, replacing any earlier reason.
void mark_reached(snapshot::SemanticFacts& facts, const std::string& key, snapshot::ReachReason reason);

// Reached; the reason is recorded only when the key has none yet.
void reach_keeping_reason(snapshot::SemanticFacts& facts, const std::string& key, snapshot::ReachReason reason);

// Tags every export of `file` that the registry names under `language`.
void tag_exports_from_registry(snapshot::SemanticFacts& facts, const IdiomRegistry& registry, LanguageKind language,
                               const snapshot::FileAnalysis& file);

// Every key whose first tag with a role other than Metadata and Internal
// gives it a reason (only when it has none) and makes it reached.
void reach_by_runtime_roles(snapshot::SemanticFacts& facts);

// Records that `file` reads variable `name`: a new contract, or the file
// (once) and the occurrence (once per file, line and access kind) added to
// the known one.
void merge_env_read(snapshot::SemanticFacts& facts, std::string_view name, const std::string& file,
                    std::optional<snapshot::EnvContractOccurrence> occurrence);

}  // namespace corv::analyzer::semantic
