// The text naming the snapshot a request was answered from: its scan id,
// else its commit, else "corvane-lsp:semantic".
#pragma once

#include <string>

#include "snapshot/metadata.h"

namespace corv::lsp::protocol {

std::string snapshot_identity(const snapshot::SnapshotMetadata& metadata);

// What page cursors carry: the identity and, when the snapshot records it,
// "@" and its generation time, so a rescan of a changed working tree (same
// commit, same scan id) still invalidates the cursors issued before it.
std::string page_identity(const snapshot::SnapshotMetadata& metadata);

}  // namespace corv::lsp::protocol
