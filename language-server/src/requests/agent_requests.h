// The agents' requests on the gateway: slice, find, symbol context, diff,
// the context atlas and context-pack pages. Each handler reads its decoded
// parameters, calls its answer's function and maps failures to errors.
#pragma once

#include "language-server/src/backend/backend.h"
#include "language-server/src/backend/gateway.h"

namespace corv::lsp::requests {

// `backend` outlives the gateway; the handlers share one literal scan cache.
void plug_agent_requests(backend::Gateway& gateway, backend::Backend& backend);

}  // namespace corv::lsp::requests
