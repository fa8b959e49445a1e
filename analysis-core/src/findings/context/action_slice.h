// The action slice of the context builder: three next safe commands of this
// system grounded in the request's targets, the verification gates the
// repository itself names (Makefile, CI, manifests, hooks; a fallback by the
// targets' languages) and the test files related to the targets. It never
// runs a command.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "findings/context/context_pack.h"
#include "findings/context/request_targets.h"
#include "findings/query_answers/who_imports.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kContextGateCap = 5;

// The two indexes every target of a pack reads, built side by side, and
// whether each importing file of the second is a related test.
struct PackIndexes {
    SnapshotFileIndex files;
    ImporterIndex importers;
    std::vector<std::uint8_t> importer_is_test;
};
PackIndexes build_pack_indexes(const snapshot::Snapshot& snapshot);

// What a pack computes once and every target's action slice reuses.
struct ActionInputs {
    const snapshot::Snapshot& snapshot;
    const SnapshotFileIndex& importers;  // snapshot_file_index
    const ImporterIndex& importer_index;
    std::filesystem::path project_root;
    // PackIndexes::importer_is_test; when empty, worked out for each slice.
    std::span<const std::uint8_t> importer_is_test = {};
};

// The targets of one request: without --file the structural files (else
// every snapshot file), sorted and unique; with it the one path it names.
std::vector<std::string> action_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                             const std::vector<PackFile>& structural_files);

ActionSlice build_action_slice(const ContextOptions& request, const ActionInputs& inputs,
                               const std::vector<PackFile>& structural_files);

}  // namespace corv::analyzer::findings
