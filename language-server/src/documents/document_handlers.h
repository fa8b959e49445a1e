// The four text-document notifications: the stored texts, the live parses
// and their "corvane/documentChanged", the declaration changes and their
// "corvane/symbolChanged", and the per-file diagnostics. The handlers run
// one at a time in arrival order (the ordered lane); none answers or
// reports an error to the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/text/text_hash.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/documents/diagnostics_publisher.h"
#include "language-server/src/documents/document_stores.h"

namespace corv::lsp::documents {

class DocumentHandlers {
public:
    DocumentHandlers(backend::Backend& backend, Notify notify);

    // Each takes the notification's params; a malformed one is logged and
    // dropped.
    void did_open(const nlohmann::json& params);
    void did_change(const nlohmann::json& params);
    void did_save(const nlohmann::json& params);
    void did_close(const nlohmann::json& params);

    // Publishes the diagnostics of every open document again, one after
    // another, and waits until they went out.
    void republish_open_documents();

    // Waits until the requested diagnostics went out.
    void drain_publications() { publisher_.drain(); }

private:
    void refresh_live_document(const std::string& key, const std::string& uri, std::int32_t version,
                               std::string_view text);
    void announce(std::optional<ParseReport> report, const std::string& key, const std::string& uri);
    void publish_symbol_changes(const std::string& key, const std::string& uri, std::int32_t version);
    void store_text(const std::string& key, std::string text);
    // Publishes the document's diagnostics, unless it lies outside the
    // workspace root: those get none, and the log names each such folder once.
    void request_diagnostics(const std::string& key, const std::string& uri);

    backend::Backend& backend_;
    Notify notify_;
    DiagnosticsPublisher publisher_;
    text::TextSet folders_told_;  // on the ordered lane only
};

}  // namespace corv::lsp::documents
