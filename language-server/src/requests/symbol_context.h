// The answer of `corvane/symbolContext`: the declaration under a cursor
// (found on the cursor's line, by a name hint, or through the import that
// brings the name in), its bounded body, one page of the name's literal
// occurrences and the live declaration above the cursor in the open
// document. Nothing is an error here: what cannot be found is left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language-server/src/documents/live_documents.h"
#include "language-server/src/requests/literal_scan_cache.h"
#include "language-server/src/requests/result_rules.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::requests {

struct LinePosition {
    static constexpr std::string_view record_name = "Position";
    std::uint64_t line = 0;
    std::uint64_t character = 0;
};
template <class V>
void describe(V& v, LinePosition& r) {
    v("line", r.line, snapshot::rules::required);
    v("character", r.character, snapshot::rules::required);
}

struct LineRange {
    static constexpr std::string_view record_name = "Range";
    LinePosition start;
    LinePosition end;
};
template <class V>
void describe(V& v, LineRange& r) {
    v("start", r.start, snapshot::rules::required);
    v("end", r.end, snapshot::rules::required);
}

struct SymbolBodySnippet {
    static constexpr std::string_view record_name = "SymbolBodySnippet";
    std::string source;
    std::uint64_t start_line = 0;
    std::uint64_t end_line = 0;
    bool truncated = false;
    std::uint64_t total_lines = 0;
};
template <class V>
void describe(V& v, SymbolBodySnippet& r) {
    v("source", r.source, snapshot::rules::required);
    v("start_line", r.start_line, snapshot::rules::required);
    v("end_line", r.end_line, snapshot::rules::required);
    v("truncated", r.truncated, snapshot::rules::required);
    v("total_lines", r.total_lines, snapshot::rules::required);
}

struct SymbolOccurrence {
    static constexpr std::string_view record_name = "SymbolOccurrence";
    std::string file;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::string context;
    std::string kind;
};
template <class V>
void describe(V& v, SymbolOccurrence& r) {
    v("file", r.file, snapshot::rules::required);
    v("line", r.line, snapshot::rules::required);
    v("column", r.column, snapshot::rules::required);
    v("context", r.context, snapshot::rules::required);
    v("kind", r.kind, snapshot::rules::required);
}

struct SymbolOccurrencePage {
    static constexpr std::string_view record_name = "SymbolOccurrencePage";
    std::uint64_t total = 0;
    std::uint64_t same_file_total = 0;
    std::vector<SymbolOccurrence> returned;
    bool has_more = false;
    std::optional<std::uint64_t> next_offset;
};
template <class V>
void describe(V& v, SymbolOccurrencePage& r) {
    v("total", r.total, snapshot::rules::required);
    v("same_file_total", r.same_file_total, snapshot::rules::required);
    v("returned", r.returned, snapshot::rules::required);
    v("has_more", r.has_more, snapshot::rules::required);
    v("next_offset", r.next_offset, kOmittedWhenAbsent);
}

struct ParentContext {
    static constexpr std::string_view record_name = "ParentContext";
    std::optional<std::string> name;
    std::string source = "unavailable";
};
template <class V>
void describe(V& v, ParentContext& r) {
    v("name", r.name, kOmittedWhenAbsent);
    v("source", r.source, snapshot::rules::required);
}

struct SymbolContextResult {
    static constexpr std::string_view record_name = "SymbolContextResult";
    std::string symbol;
    std::string file;
    std::optional<LineRange> range;
    std::optional<std::string> kind;
    std::optional<bool> exported;
    std::optional<bool> internal;
    std::optional<std::string> defined_in;
    std::optional<SymbolBodySnippet> body;
    std::optional<std::string> body_error;
    SymbolOccurrencePage occurrences;
    ParentContext parent_context;
};
template <class V>
void describe(V& v, SymbolContextResult& r) {
    v("symbol", r.symbol, snapshot::rules::required);
    v("file", r.file, snapshot::rules::required);
    v("range", r.range, kOmittedWhenAbsent);
    v("kind", r.kind, kOmittedWhenAbsent);
    v("exported", r.exported, snapshot::rules::nullable);
    v("internal", r.internal, snapshot::rules::nullable);
    v("defined_in", r.defined_in, kOmittedWhenAbsent);
    v("body", r.body, kOmittedWhenAbsent);
    v("body_error", r.body_error, kOmittedWhenAbsent);
    v("occurrences", r.occurrences, snapshot::rules::required);
    v("parent_context", r.parent_context, snapshot::rules::required);
}

struct SymbolContextQuery {
    std::string file;
    std::uint32_t line = 0;  // 0-based
    std::optional<std::string> symbol{};
    std::optional<std::uint64_t> body_max_lines{};    // absent or 0: 80
    std::optional<std::uint64_t> occurrence_limit{};  // absent or 0: 50
    bool same_file_only = false;
    std::uint64_t offset = 0;
    bool whole_token = false;
};

// What the answer reads besides the snapshot.
struct SymbolContextSources {
    // The directory the snapshot answers for; bodies are read under it.
    std::filesystem::path snapshot_root;
    // Where the occurrence scan reads (`snapshot::recorded_roots`).
    std::vector<std::filesystem::path> scan_roots;
    LiteralScanCache& scans;
    const documents::LiveDocuments& live;
    // The project's root for the open-document lookup; none before one is known.
    std::optional<std::filesystem::path> project_root;
};

struct DeclarationMatch {
    std::optional<std::uint64_t> line;  // 1-based
    std::string name;
    std::string kind;
    std::optional<std::string> defined_in;
    bool exported = false;
};

// On `line` (1-based) with the name when both are given, else by the name
// alone; exports, then impl methods, then local symbols.
std::optional<DeclarationMatch> find_declaration_in_file(const snapshot::FileAnalysis& file,
                                                         std::optional<std::uint64_t> line,
                                                         std::optional<std::string_view> name);

SymbolContextResult answer_symbol_context(const snapshot::Snapshot& snapshot, const SymbolContextSources& sources,
                                          const SymbolContextQuery& query);

}  // namespace corv::lsp::requests
