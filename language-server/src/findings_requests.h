// The findings requests of agents (follow, impact, body, semantic,
// astQuery, sorrel) plugged into the request gateway, with the state they
// keep between requests.
#pragma once

#include <filesystem>

#include "language-server/src/backend/gateway.h"
#include "language-server/src/semantic/semantic_request.h"

namespace corv::lsp {

struct FindingsRequestState {
    semantic::ProjectFactsCache semantic_facts;
    std::filesystem::path query_library;
};

// `state` must outlive the gateway's requests.
void plug_findings_requests(backend::Gateway& gateway, FindingsRequestState& state);

}  // namespace corv::lsp
