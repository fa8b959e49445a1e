// The diagnostics of one file, computed from the loaded snapshot.
//
// Not built yet: the dead-export, twin-export and circular-import rules come
// with the editor features. Until then every file has none.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::diagnostics {

// Waits for the slot's read access; the protocol diagnostics of the file at
// the (percent-decoded) `path`, an array, empty while the slot is empty.
nlohmann::json compute_file_diagnostics(const backend::SnapshotSlot& slot, std::string_view path);

}  // namespace corv::lsp::diagnostics
