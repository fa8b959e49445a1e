/*
 * Empties the live parses and the symbol tables, locking each store separately.
 */
#include "language-server/src/documents/document_stores.h"

namespace corv::lsp::documents {

void forget_live_state(DocumentStores& stores) {
    stores.live_ast.clear();
    (*stores.symbol_tables.write())->clear();
}

}  // namespace corv::lsp::documents
