// The import cycles that run through a document, each with the line of the
// document's import that takes part in it, for the diagnostics and the code
// actions. Cycles are the strict ones the cycle findings list, with their
// class (type-only and lazy imports make none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/cycles/cycle_classification.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/snapshot/document_match.h"
#include "language-server/src/snapshot/editor_passes.h"
#include "language-server/src/snapshot/import_site.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::snapshot_state {

struct CycleHit {
    std::optional<std::uint64_t> import_line;  // 1-based
    std::vector<std::string> members;          // the chain as the finder gave it
    std::string description;                   // "bidirectional" or "<n>-way cycle"
    // The module texts by which the document imports or re-exports the
    // other members, to find the closing line in its current text.
    std::vector<std::string> specifiers;
    analyzer::findings::Compilability compilability = analyzer::findings::Compilability::Structural;
    bool operator==(const CycleHit&) const = default;
};

// "bidirectional" for two members, else "<n>-way cycle".
std::string describe_cycle_size(std::size_t members);

// The line of the import by which `member` imports the next file of the
// cycle: tried first for the member after it in the chain (wrapping), then
// for the target of each edge from it to another member, each target once.
std::optional<std::uint64_t> cycle_import_line(const snapshot::Snapshot& snapshot, const FileNameIndex& names,
                                               const std::vector<std::string>& members, std::string_view member);

// The hit for the first member the document matches; none when it matches
// no member.
std::optional<CycleHit> describe_cycle(const analyzer::findings::CycleClassification& cycle, const DocumentMatch& document,
                                       const snapshot::Snapshot& snapshot, const FileNameIndex& names);

// Every cycle through the document, in the finder's order.
std::vector<CycleHit> cycle_hits_of(const EditorSnapshot& loaded, const DocumentMatch& document);

// The same over the slot's snapshot; empty while the
// slot is empty. Takes the slot's read access once, to copy the snapshot out.
std::vector<CycleHit> cycles_through_file(const backend::SnapshotSlot& slot, std::string_view document_path);

}  // namespace corv::lsp::snapshot_state
