// The live parses of open documents: one immutable `OpenDocument` per URI,
// shared by reference count, so a reader that holds one keeps a text and a
// tree that belong together while newer parses replace it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/text/text_hash.h"
#include "language-server/src/documents/content_changes.h"
#include "syntax-extractors/src/parsed_source.h"

namespace corv::lsp::documents {

struct OpenDocument {
    syntax::ParsedSource parsed;  // text, tree and language name
    const syntax::ExtractorLanguage* language = nullptr;
    std::int32_t version = 0;
    double parse_duration_ms = 0;
};

// The parameters of "corvane/documentChanged".
struct ParseReport {
    std::string uri;
    std::string lang;
    std::int32_t version = 0;
    bool has_error = false;
    std::string root_kind;
    double parse_duration_ms = 0;
};

// Members in the protocol's order; a duration that is not finite is null.
nlohmann::ordered_json parse_report_json(const ParseReport& report);

// Keyed by the normalised URI; each call holds the lock for one lookup,
// insertion or removal only.
class LiveDocuments {
public:
    std::shared_ptr<const OpenDocument> find(std::string_view uri) const;
    void store(const std::string& uri, std::shared_ptr<const OpenDocument> document);
    void remove(std::string_view uri);
    void clear();

private:
    mutable std::mutex mutex_;
    text::TextMap<std::shared_ptr<const OpenDocument>> documents_;
};

// Parses the whole text from scratch and stores it under the URI. None
// (the store unchanged) when the URI names no file of a live language, the
// grammar is refused or the parser gives no tree.
std::optional<ParseReport> reparse_live_document(LiveDocuments& live, const std::string& uri, std::int32_t version,
                                                 std::string_view text);

// Parses the changed text reusing `previous`'s tree, edited on a copy by
// `changes.edits` (the stored document is never touched), and stores it.
std::optional<ParseReport> reparse_edited_document(LiveDocuments& live, const std::string& uri, std::int32_t version,
                                                   const OpenDocument& previous, const AppliedChanges& changes);

// The open document of `path` joined to `root`; none when it is not open.
std::shared_ptr<const OpenDocument> live_document_for_path(const LiveDocuments& live,
                                                           const std::filesystem::path& root, std::string_view path);

}  // namespace corv::lsp::documents
