// The per-document stores of the server, all keyed by the normalised
// document URI. Each access takes one store's lock for its length only.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/text/text_hash.h"
#include "language-server/src/concurrency/rw_lock.h"
#include "language-server/src/documents/live_documents.h"
#include "language-server/src/documents/symbol_changes.h"

namespace corv::lsp::documents {

struct DocumentStores {
    // The full text of every open document; its keys say which are open.
    concurrency::Guarded<text::TextMap<std::string>> document_texts;
    // Live parses of open JavaScript, TypeScript and TSX documents.
    LiveDocuments live_ast;
    // The diagnostics last published per document.
    concurrency::Guarded<text::TextMap<nlohmann::json>> published_diagnostics;
    // The declarations last announced per document.
    concurrency::Guarded<text::TextMap<DeclarationTable>> symbol_tables;
};

// What shutdown forgets: the live parses and the declaration tables.
void forget_live_state(DocumentStores& stores);

}  // namespace corv::lsp::documents
