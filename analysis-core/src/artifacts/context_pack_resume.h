// Continuing a context-pack pagination from a cursor: the token verified,
// its payload checked against the request's project, the clock and the atlas
// on disk in the order the calling server uses, and the payload's cards
// chosen from the manifest. Reads nothing itself: the manifest is the
// caller's, read before the cursor is looked at.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "artifacts/context_atlas.h"
#include "artifacts/context_pack_error.h"
#include "artifacts/context_pack_paging.h"

namespace corv::analyzer {

// The language server tests the clock before and after the atlas (a token
// that is expired and stale reports the expiry); the MCP route once, last.
enum class CursorCheckOrder { project_expiry_atlas_expiry, project_atlas_expiry };

struct PackPosition {
    std::vector<SelectedCard> selection;
    std::uint64_t section = 0;
    std::int64_t now = 0;  // the clock of the last expiry check
};

PackResult<PackPosition> resume_pack_pagination(std::string_view token, const ContextAtlasManifest& manifest,
                                                std::string_view root_text, CursorCheckOrder order);

}  // namespace corv::analyzer
