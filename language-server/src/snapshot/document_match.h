// Whether a snapshot path names an open document. The document's path,
// made relative to the slot's root component by component, must equal the
// snapshot path (so "src/data.ts" is never taken for a root-level "a.ts");
// a document outside the root falls back to `paths_match`, a suffix that
// starts at a "/".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::lsp::snapshot_state {

class DocumentMatch {
public:
    // `document_path`: the decoded path of the document's URI.
    DocumentMatch(std::string_view document_path, const std::filesystem::path& root);

    bool operator()(std::string_view snapshot_path) const;

    std::string_view document_path() const { return document_; }
    // The document's path below the root; none outside it.
    const std::optional<std::string>& relative_path() const { return relative_; }

private:
    std::string document_;
    std::optional<std::string> relative_;
};

}  // namespace corv::lsp::snapshot_state
