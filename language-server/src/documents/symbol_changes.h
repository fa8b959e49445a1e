// The declarations of a document's new parse compared with those of its
// previous one: which appeared, disappeared, moved with new content or took
// a new name where they stand. The result does not depend on hash order:
// the new declarations are visited in document order, removals come last in
// the previous table's order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/text/text_hash.h"
#include "language-server/src/documents/live_declarations.h"

namespace corv::lsp::documents {

struct SymbolRecord {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> byte_range;
    std::uint64_t body_hash = 0;
};

// id -> record, with the ids in document order.
struct DeclarationTable {
    std::vector<std::string> ids;
    text::TextMap<SymbolRecord> records;
};

struct SymbolSpan {
    std::pair<std::uint32_t, std::uint32_t> byte_range;
    std::uint32_t line = 0;
};

struct SymbolChange {
    std::string id;
    std::string_view kind;  // "added", "removed", "moved" or "rewritten"
    std::optional<SymbolSpan> from;  // its line is always 0: tables keep none
    std::optional<SymbolSpan> to;
};

struct DeclarationComparison {
    DeclarationTable table;
    std::vector<SymbolChange> changes;
};

// `file_key` + "::" + name is a declaration's id; of two with one id the
// later in the text wins.
DeclarationComparison compare_declarations(const DeclarationTable& previous, std::string_view file_key,
                                           std::span<const LiveDeclaration> declarations);

// The parameters of "corvane/symbolChanged", members in the protocol's order.
nlohmann::ordered_json symbol_changes_json(std::string_view uri, std::int32_t version,
                                           std::span<const SymbolChange> changes);

}  // namespace corv::lsp::documents
