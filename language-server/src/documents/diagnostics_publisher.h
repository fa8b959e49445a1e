// Publication of per-file diagnostics off the ordered lane: the computation
// waits for the snapshot's read access, so it runs on its own thread.
// Requests are coalesced per document (a pending one stands for every later
// request until it starts), run in order, and a close drops whatever is
// still pending or running for the document, so a client never receives an
// older list after a newer one, nor any list after the empty one of a close.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/text/text_hash.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/concurrency/task_pool.h"
#include "language-server/src/documents/document_stores.h"

namespace corv::lsp::documents {

// Sends one notification: method and params as JSON text.
using Notify = std::function<void(std::string_view method, std::string params_json)>;

class DiagnosticsPublisher {
public:
    DiagnosticsPublisher(backend::Backend& backend, DocumentStores& stores, Notify notify);

    // Computes and publishes the document's diagnostics soon, placed on its
    // current text. Nothing is ever sent for a URI that names no local file.
    void request(const std::string& key, std::string uri);
    // Publishes again for a document requested before, under the URI the
    // client last sent; nothing for an unknown one.
    void request_again(const std::string& key);
    // Forgets the document's last list and publishes an empty one now.
    void close(const std::string& key, const std::string& uri);
    // Waits until every requested publication went out.
    void drain();

private:
    struct Entry {
        std::uint64_t token = 0;  // a fresh one after every close
        bool queued = false;
        std::string uri;  // as the client last sent it
    };
    void publish(const std::string& key);
    void send(const std::string& uri, const nlohmann::json& diagnostics);

    backend::Backend& backend_;
    DocumentStores& stores_;
    Notify notify_;
    std::mutex mutex_;  // held while a list is stored and sent
    text::TextMap<Entry> entries_;
    std::uint64_t next_token_ = 1;
    concurrency::TaskPool pool_{1, 0};  // last: joined first
};

}  // namespace corv::lsp::documents
