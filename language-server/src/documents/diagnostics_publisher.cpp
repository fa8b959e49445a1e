/*
 * Computes diagnostics on a pool thread and sends them unless the document was closed in the
 * meantime. A request marks the document's entry as queued and submits a job; the job copies what
 * it needs under the lock, computes without it, then takes it again to check that the entry is
 * still the same one before storing and sending. Closing erases the entry, which is what makes a
 * running job discard its result.
 */
#include "language-server/src/documents/diagnostics_publisher.h"

#include <chrono>

#include "language-server/src/diagnostics/file_diagnostics.h"
#include "language-server/src/documents/document_uri.h"
#include "language-server/src/process/logging.h"

namespace corv::lsp::documents {

DiagnosticsPublisher::DiagnosticsPublisher(backend::Backend& backend, DocumentStores& stores, Notify notify)
    : backend_(backend), stores_(stores), notify_(std::move(notify)) {}

void DiagnosticsPublisher::request(const std::string& key, std::string uri) {
    // Diagnostics belong to files: an empty or other URI gets none, not even an empty list.
    if (!uri_file_path(uri)) return;
    std::lock_guard lock(mutex_);
    // An entry that already exists keeps its token, so a repeated request does not invalidate a
    // job that is running.
    auto [entry, created] = entries_.try_emplace(key);
    if (created) entry->second.token = next_token_++;
    entry->second.uri = std::move(uri);
    // The waiting job reads the URI only when it starts, so it picks up the one just stored.
    if (entry->second.queued) return;
    entry->second.queued = true;
    pool_.try_submit([this, key] { publish(key); });
}

void DiagnosticsPublisher::request_again(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto entry = entries_.find(key);
    if (entry == entries_.end() || entry->second.queued) return;
    entry->second.queued = true;
    pool_.try_submit([this, key] { publish(key); });
}

void DiagnosticsPublisher::publish(const std::string& key) {
    std::uint64_t token = 0;
    std::string uri;
    {
        std::lock_guard lock(mutex_);
        const auto entry = entries_.find(key);
        if (entry == entries_.end()) return;
        // Cleared before the text is read: a request that arrives during the computation then
        // queues another run instead of being lost with its newer text.
        entry->second.queued = false;
        token = entry->second.token;
        uri = entry->second.uri;
    }
    const std::string path = uri_path_text(uri);
    logs::backend().debug("Analyzing: {}", path);
    std::optional<std::string> text;
    {
        auto texts = *stores_.document_texts.read();
        if (const auto found = texts->find(key); found != texts->end()) text = found->second;
    }
    nlohmann::json diagnostics = diagnostics::compute_file_diagnostics(*backend_.snapshot, path, text);

    std::lock_guard lock(mutex_);
    const auto entry = entries_.find(key);
    // The token also catches a close followed by a reopen: a job begun under token 1 finds the key
    // again, but with token 2, and drops its list.
    if (entry == entries_.end() || entry->second.token != token) return;  // closed meanwhile
    (*stores_.published_diagnostics.write())->insert_or_assign(key, diagnostics);
    send(uri, diagnostics);
}

void DiagnosticsPublisher::close(const std::string& key, const std::string& uri) {
    if (!uri_file_path(uri)) return;
    std::lock_guard lock(mutex_);
    if (const auto entry = entries_.find(key); entry != entries_.end()) entries_.erase(entry);
    {
        auto published = *stores_.published_diagnostics.write();
        if (const auto found = published->find(key); found != published->end()) published->erase(found);
    }
    // Sent while the lock is still held, so a running job has either sent its list before this one
    // or will find its entry gone.
    send(uri, nlohmann::json::array());
}

void DiagnosticsPublisher::drain() { pool_.wait_idle(std::chrono::steady_clock::time_point::max()); }

// Both callers hold mutex_, which is not recursive, so the notify callback must not call back into
// this publisher.
void DiagnosticsPublisher::send(const std::string& uri, const nlohmann::json& diagnostics) {
    nlohmann::ordered_json params = {{"uri", uri}, {"diagnostics", diagnostics}};
    notify_("textDocument/publishDiagnostics", params.dump());
}

}  // namespace corv::lsp::documents
