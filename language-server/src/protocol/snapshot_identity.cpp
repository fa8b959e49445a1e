#include "language-server/src/protocol/snapshot_identity.h"

namespace corv::lsp::protocol {

std::string snapshot_identity(const snapshot::SnapshotMetadata& metadata) {
    if (metadata.git_scan_id) return *metadata.git_scan_id;
    if (metadata.git_commit) return *metadata.git_commit;
    return "corvane-lsp:semantic";
}

}  // namespace corv::lsp::protocol
