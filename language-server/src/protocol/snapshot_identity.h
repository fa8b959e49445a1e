// The text naming the snapshot a request was answered from: its scan id,
// else its commit, else "corvane-lsp:semantic". Page cursors carry it, so a
// reload that changes it invalidates them.
#pragma once

#include <string>

#include "snapshot/metadata.h"

namespace corv::lsp::protocol {

std::string snapshot_identity(const snapshot::SnapshotMetadata& metadata);

}  // namespace corv::lsp::protocol
