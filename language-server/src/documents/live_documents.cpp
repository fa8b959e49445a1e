/*
 * Parses document text and publishes the result as a shared, read-only document in a map guarded
 * by a mutex. Both reparse functions end in parse_and_store, one without an old tree and one with
 * an edited copy of the previous tree. Parsing runs outside the lock, and a failed parse returns
 * before the map is touched. URIs are looked up as given, so callers have to pass them in
 * normalised form.
 */
#include "language-server/src/documents/live_documents.h"

#include <chrono>
#include <cmath>

#include "language-server/src/documents/document_uri.h"
#include "language-server/src/documents/live_languages.h"

namespace corv::lsp::documents {

namespace {

// Owns one copied tree and frees it at the end of the scope, after the parse that reads it. It has
// to stay a local: a copy of it would delete the same tree twice.
struct TreeCopy {
    TSTree* tree;
    ~TreeCopy() { ts_tree_delete(tree); }
};

std::optional<ParseReport> parse_and_store(LiveDocuments& live, const std::string& uri, std::int32_t version,
                                           std::string_view text, const syntax::ExtractorLanguage& language,
                                           const TSTree* old_tree) {
    const auto started = std::chrono::steady_clock::now();
    std::optional<syntax::ParsedSource> parsed = syntax::parse_source(text, language, old_tree);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    if (!parsed) return std::nullopt;

    auto document = std::make_shared<OpenDocument>();
    document->parsed = std::move(*parsed);
    document->language = &language;
    document->version = version;
    document->parse_duration_ms = std::max(elapsed.count(), 0.0);
    const TSNode root = ts_tree_root_node(document->parsed.tree.get());
    // Filled before the document is handed to the store, because that move leaves `document` null.
    ParseReport report{uri,
                       std::string(language.name),
                       version,
                       ts_node_has_error(root),
                       ts_node_type(root),
                       document->parse_duration_ms};
    live.store(uri, std::move(document));
    return report;
}

}  // namespace

nlohmann::ordered_json parse_report_json(const ParseReport& report) {
    nlohmann::ordered_json duration = nullptr;
    if (std::isfinite(report.parse_duration_ms)) duration = report.parse_duration_ms;
    return {{"uri", report.uri},           {"lang", report.lang},
            {"version", report.version},   {"has_error", report.has_error},
            {"root_kind", report.root_kind}, {"parse_duration_ms", std::move(duration)}};
}

// The reference is counted while the lock is held, so the caller can go on reading the document
// after the lock is released.
std::shared_ptr<const OpenDocument> LiveDocuments::find(std::string_view uri) const {
    std::lock_guard lock(mutex_);
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : found->second;
}

// Versions are not compared and the last call wins, so parses of one document have to be stored in
// the order of their versions.
void LiveDocuments::store(const std::string& uri, std::shared_ptr<const OpenDocument> document) {
    std::lock_guard lock(mutex_);
    documents_.insert_or_assign(uri, std::move(document));
}

void LiveDocuments::remove(std::string_view uri) {
    std::lock_guard lock(mutex_);
    // Removing a URI that is not stored does nothing.
    if (const auto found = documents_.find(uri); found != documents_.end()) documents_.erase(found);
}

void LiveDocuments::clear() {
    std::lock_guard lock(mutex_);
    documents_.clear();
}

std::optional<ParseReport> reparse_live_document(LiveDocuments& live, const std::string& uri, std::int32_t version,
                                                 std::string_view text) {
    const std::optional<std::string> path = uri_file_path(uri);
    if (!path) return std::nullopt;
    const syntax::ExtractorLanguage* language = extractor_for_path(*path);
    if (!language) return std::nullopt;
    return parse_and_store(live, uri, version, text, *language, nullptr);
}

std::optional<ParseReport> reparse_edited_document(LiveDocuments& live, const std::string& uri, std::int32_t version,
                                                   const OpenDocument& previous, const AppliedChanges& changes) {
    TreeCopy old_tree{ts_tree_copy(previous.parsed.tree.get())};
    // Each edit is applied to the tree as the earlier ones left it, so the order of
    // `changes.edits` matters.
    for (const TSInputEdit& edit : changes.edits) ts_tree_edit(old_tree.tree, &edit);
    // Takes the language from the previous document and not from the path, because an old tree can
    // be reused only with the grammar that made it.
    return parse_and_store(live, uri, version, changes.text, *previous.language, old_tree.tree);
}

std::shared_ptr<const OpenDocument> live_document_for_path(const LiveDocuments& live,
                                                           const std::filesystem::path& root, std::string_view path) {
    return live.find(file_uri_for_path(root, path));
}

}  // namespace corv::lsp::documents
