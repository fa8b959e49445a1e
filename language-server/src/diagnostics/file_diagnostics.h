// The diagnostics of one open document, from the loaded snapshot: its dead
// exports, then the import cycles through it, then its twin exports. Reads
// the snapshot and the root's ignore file; given the document's current
// text, each diagnostic stands on the line that now holds its declaration
// or import, and one whose line the text no longer has is left out.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/backend.h"
#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::diagnostics {

inline constexpr std::string_view kSource = "corvane";
inline constexpr std::string_view kDeadExportCode = "dead-export";
inline constexpr std::string_view kCycleCode = "circular-import";
inline constexpr std::string_view kTwinCode = "twin-export";

// The protocol diagnostics of the document at the decoded `path`.
nlohmann::json file_diagnostics(const snapshot_state::EditorSnapshot& loaded, std::string_view path,
                                std::optional<std::string_view> current_text = std::nullopt);

// The same over the slot's snapshot, an array, empty while the slot is
// empty. Takes the slot's read access once, to copy the snapshot out.
nlohmann::json compute_file_diagnostics(const backend::SnapshotSlot& slot, std::string_view path,
                                        std::optional<std::string_view> current_text = std::nullopt);

}  // namespace corv::lsp::diagnostics
