/*
 * Picks the first identifier present, and page_identity extends that text: commit "abc" generated
 * at "T" gives "abc@T", while a time that is empty or "unknown" adds nothing.
 */
#include "language-server/src/protocol/snapshot_identity.h"

namespace corv::lsp::protocol {

std::string snapshot_identity(const snapshot::SnapshotMetadata& metadata) {
    if (metadata.git_scan_id) return *metadata.git_scan_id;
    if (metadata.git_commit) return *metadata.git_commit;
    return "corvane-lsp:semantic";
}

std::string page_identity(const snapshot::SnapshotMetadata& metadata) {
    std::string identity = snapshot_identity(metadata);
    if (!metadata.generated_at.empty() && metadata.generated_at != "unknown") identity += "@" + metadata.generated_at;
    return identity;
}

}  // namespace corv::lsp::protocol
