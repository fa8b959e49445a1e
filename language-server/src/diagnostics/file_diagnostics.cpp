#include "language-server/src/diagnostics/file_diagnostics.h"

namespace corv::lsp::diagnostics {

nlohmann::json compute_file_diagnostics(const backend::SnapshotSlot& slot, std::string_view) {
    // The read access is taken as the rules will take it; no rule runs yet.
    [[maybe_unused]] const auto state = backend::read_backend_state(slot, nullptr);
    return nlohmann::json::array();
}

}  // namespace corv::lsp::diagnostics
