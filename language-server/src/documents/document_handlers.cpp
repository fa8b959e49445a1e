/*
 * Keeps the server's view of open documents in step with the client. Each notification is read
 * from JSON, its URI is normalized into the key shared by the text, live-parse and declaration
 * stores, and the stores are updated before diagnostics are requested. A parse that yields a
 * report is announced first, and its declarations are then compared with the table kept from the
 * previous parse. Diagnostics are computed on the publisher's own thread, which reads the stored
 * text, so the text has to be in place before the request.
 */
#include "language-server/src/documents/document_handlers.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "common/paths/paths.h"
#include "language-server/src/documents/content_changes.h"
#include "language-server/src/documents/document_uri.h"
#include "language-server/src/documents/live_declarations.h"
#include "language-server/src/process/logging.h"

namespace corv::lsp::documents {

namespace {

// Stands in for the document version when a save triggers the parse, since the save handler reads
// none from its params.
constexpr std::int32_t kSavedVersion = -1;
// Larger documents are kept and diagnosed but never parsed live, as the
// scan records files this large without analysing them.
constexpr std::size_t kMaxLiveParse = 16u << 20;

// Raised for integers of the wrong type or range; with_params catches it alongside the JSON
// library's own exceptions.
struct InvalidParams : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An integer member that must fit T.
template <class T>
T integer_member(const nlohmann::json& object, const char* name) {
    // A missing member makes at() throw a JSON exception, which with_params handles as well.
    const nlohmann::json& value = object.at(name);
    if (!value.is_number_integer()) throw InvalidParams(std::string("`") + name + "` is not an integer");
    // The two signs are read separately because an unsigned value above the int64 maximum would
    // turn negative if read as signed. For a 32-bit unsigned T, 4294967296 fails the upper bound
    // here and -1 fails the lower bound in the other branch; both reach the throw at the end.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(number);
    } else {
        const auto number = value.get<std::int64_t>();
        if (number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
            number <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            return static_cast<T>(number);
        }
    }
    throw InvalidParams(std::string("`") + name + "` is out of range");
}

EditorPosition position_of(const nlohmann::json& position) {
    return {integer_member<std::uint32_t>(position, "line"), integer_member<std::uint32_t>(position, "character")};
}

std::vector<ContentChange> content_changes_of(const nlohmann::json& list) {
    std::vector<ContentChange> changes;
    for (const nlohmann::json& item : list) {
        ContentChange change;
        change.text = item.at("text").get<std::string>();
        // A null range counts as an absent one, which makes the change a replacement of the whole
        // text.
        if (const auto range = item.find("range"); range != item.end() && !range->is_null()) {
            change.range = EditorRange{position_of(range->at("start")), position_of(range->at("end"))};
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

// Runs `body` on well-formed params; logs and drops the others.
template <class Body>
void with_params(std::string_view method, Body body) {
    // The handlers read the members they need before touching a store, so malformed params leave
    // no half-applied update. Exceptions of other kinds pass through to the caller.
    try {
        body();
    } catch (const nlohmann::json::exception& error) {
        logs::backend().warn("{}: invalid params: {}", method, error.what());
    } catch (const InvalidParams& error) {
        logs::backend().warn("{}: invalid params: {}", method, error.what());
    }
}

}  // namespace

// Members are initialized in declaration order, so notify_ takes its copy before the parameter is
// moved into publisher_.
DocumentHandlers::DocumentHandlers(backend::Backend& backend, Notify notify)
    : backend_(backend), notify_(notify), publisher_(backend, backend.documents, std::move(notify)) {}

void DocumentHandlers::did_open(const nlohmann::json& params) {
    with_params("did_open", [&] {
        const nlohmann::json& item = params.at("textDocument");
        const std::string uri = item.at("uri").get<std::string>();
        std::string text = item.at("text").get<std::string>();
        const auto version = integer_member<std::int32_t>(item, "version");
        logs::backend().debug("did_open: {} ({} bytes)", uri, text.size());
        const std::string key = normalize_document_uri(uri);
        // Stores a copy, because the parse on the next line still needs the text.
        store_text(key, text);
        refresh_live_document(key, uri, version, text);
        request_diagnostics(key, uri);
    });
}

void DocumentHandlers::did_change(const nlohmann::json& params) {
    with_params("did_change", [&] {
        const nlohmann::json& item = params.at("textDocument");
        const std::string uri = item.at("uri").get<std::string>();
        const auto version = integer_member<std::int32_t>(item, "version");
        const std::vector<ContentChange> changes = content_changes_of(params.at("contentChanges"));
        logs::backend().debug("did_change: {} ({} events)", uri, changes.size());
        // An empty list changes nothing, so neither the parse nor the diagnostics are redone, and
        // the new version is not recorded.
        if (changes.empty()) return;
        const std::string key = normalize_document_uri(uri);

        DocumentStores& stores = backend_.documents;
        // The shared pointer keeps the old parse alive through the reparse below, even when the
        // store replaces or removes its entry.
        const std::shared_ptr<const OpenDocument> previous = stores.live_ast.find(key);
        std::optional<std::string> base;
        if (previous) {
            // The edits count bytes in the source the previous tree was parsed from, so that
            // source has to be the base. The stored text serves documents without a live parse,
            // such as those over the size limit.
            base = previous->parsed.source;
        } else {
            auto texts = *stores.document_texts.read();
            if (const auto found = texts->find(key); found != texts->end()) base = found->second;
        }
        // Only the first change matters here: if it carries the whole text, it supplies the base
        // itself and later ranged changes apply to that. This is also why an empty string can
        // stand in for the missing base below.
        if (!base && changes.front().range) {
            logs::backend().warn("did_change: cannot apply change to {}: the document is not open", uri);
            return;
        }
        auto outcome = apply_content_changes(base.value_or(std::string()), changes);
        // Nothing has been stored yet, so a rejected list leaves the text, the live parse and the
        // diagnostics as they were.
        if (const auto* rejected = std::get_if<ChangeRejected>(&outcome)) {
            logs::backend().warn("did_change: cannot apply change to {}: {}", uri, rejected->reason);
            return;
        }
        AppliedChanges& applied = std::get<AppliedChanges>(outcome);
        std::optional<ParseReport> report;
        // A text of exactly 16777216 bytes is still parsed. Above that the old parse is removed,
        // or the next change would start from its outdated source.
        if (applied.text.size() > kMaxLiveParse) {
            stores.live_ast.remove(key);
        } else if (previous && applied.all_ranged && previous->language) {
            report = reparse_edited_document(stores.live_ast, key, version, *previous, applied);
        } else {
            report = reparse_live_document(stores.live_ast, key, version, applied.text);
        }
        // The text is moved away only here, after both reparse paths have read it, and before the
        // request at the end, whose job looks it up in the store.
        store_text(key, std::move(applied.text));
        announce(std::move(report), key, uri);
        request_diagnostics(key, uri);
    });
}

void DocumentHandlers::did_save(const nlohmann::json& params) {
    with_params("did_save", [&] {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        logs::backend().debug("did_save: {}", uri);
        const std::string key = normalize_document_uri(uri);
        // A save may come without the text; the stored one then stays and only the diagnostics are
        // computed again.
        if (const auto text = params.find("text"); text != params.end() && !text->is_null()) {
            std::string saved = text->get<std::string>();
            store_text(key, saved);
            refresh_live_document(key, uri, kSavedVersion, saved);
        }
        request_diagnostics(key, uri);
    });
}

void DocumentHandlers::did_close(const nlohmann::json& params) {
    with_params("did_close", [&] {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        logs::backend().debug("did_close: {}", uri);
        const std::string key = normalize_document_uri(uri);
        DocumentStores& stores = backend_.documents;
        {
            auto texts = *stores.document_texts.write();
            if (const auto found = texts->find(key); found != texts->end()) texts->erase(found);
        }
        stores.live_ast.remove(key);
        {
            // Without its table, a document opened again is compared with an empty one rather than
            // with the declarations from before the close.
            auto tables = *stores.symbol_tables.write();
            if (const auto found = tables->find(key); found != tables->end()) tables->erase(found);
        }
        // Drops any pending or running computation for the document and clears the client's list.
        publisher_.close(key, uri);
    });
}

void DocumentHandlers::refresh_live_document(const std::string& key, const std::string& uri, std::int32_t version,
                                             std::string_view text) {
    if (text.size() > kMaxLiveParse) {
        logs::backend().info("{}: {} bytes, over the live-parse limit; kept without a live parse", uri, text.size());
        // Drops the parse of an earlier, smaller text, which would no longer match the stored one.
        backend_.documents.live_ast.remove(key);
        return;
    }
    announce(reparse_live_document(backend_.documents.live_ast, key, version, text), key, uri);
}

void DocumentHandlers::announce(std::optional<ParseReport> report, const std::string& key, const std::string& uri) {
    // Without a report neither notification goes out, and the declaration table keeps its last
    // state.
    if (!report) return;
    // The parse is given only the normalized key, so the URI as the client wrote it is filled in
    // here.
    report->uri = uri;
    notify_("corvane/documentChanged", parse_report_json(*report).dump());
    publish_symbol_changes(key, uri, report->version);
}

void DocumentHandlers::republish_open_documents() {
    std::vector<std::string> open;
    {
        auto texts = *backend_.documents.document_texts.read();
        // The keys are copied so that the read access ends before the wait below.
        for (const auto& [key, text] : *texts) open.push_back(key);
    }
    // Has no effect for a document that was never requested, such as one outside the workspace.
    for (const std::string& key : open) publisher_.request_again(key);
    publisher_.drain();
}

void DocumentHandlers::publish_symbol_changes(const std::string& key, const std::string& uri, std::int32_t version) {
    DocumentStores& stores = backend_.documents;
    // Looks up the parse just stored; holding the pointer keeps its tree and source alive while
    // the declarations are collected.
    const std::shared_ptr<const OpenDocument> document = stores.live_ast.find(key);
    if (!document) return;
    const auto root = std::get<0>(backend::workspace_root(backend_, nullptr));
    const std::vector<LiveDeclaration> declarations =
        collect_live_declarations(*document->parsed.tree, document->parsed.source, document->parsed.language_name);

    // Stays empty for a document without a table, as on its first parse.
    DeclarationTable previous;
    {
        auto tables = *stores.symbol_tables.read();
        if (const auto found = tables->find(key); found != tables->end()) previous = found->second;
    }
    DeclarationComparison comparison = compare_declarations(previous, declaration_file_key(key, root), declarations);
    (*stores.symbol_tables.write())->insert_or_assign(key, std::move(comparison.table));
    // The new table is stored before this check, so it is the baseline for the next comparison
    // even when nothing is reported.
    if (comparison.changes.empty()) return;
    notify_("corvane/symbolChanged", symbol_changes_json(uri, version, comparison.changes).dump());
}

void DocumentHandlers::request_diagnostics(const std::string& key, const std::string& uri) {
    const auto root = std::get<0>(backend::workspace_root(backend_, nullptr));
    const auto path = uri_file_path(uri);
    // Both sides are normalized first, so that "/w/../x/a.ts" does not pass as a file under "/w".
    // Without a root, or for a URI that names no file, the test is skipped and the request goes on
    // to the publisher, which ignores the latter.
    if (root && path && !paths::strip_prefix(paths::normalize(*path), paths::normalize(paths::from_native(*root)))) {
        const std::string folder = paths::from_native(std::filesystem::path(*path).parent_path());
        // insert reports true only for a folder not seen before, so further files and edits in it
        // add no message.
        if (folders_told_.insert(folder).second) {
            notify_("window/logMessage",
                    nlohmann::json{{"type", 4},
                                   {"message", "corvane: " + folder + " is outside the workspace " +
                                                   paths::from_native(*root) + "; no diagnostics for its files"}}
                        .dump());
        }
        return;
    }
    publisher_.request(key, uri);
}

// The write access lasts for this one statement, so a diagnostics job waiting to read the texts is
// held up only briefly.
void DocumentHandlers::store_text(const std::string& key, std::string text) {
    (*backend_.documents.document_texts.write())->insert_or_assign(key, std::move(text));
}

}  // namespace corv::lsp::documents
