/*
 * Compiles each pair of language and query kind on first request and returns the stored result
 * from then on. compiled_query finds the pair's slot and lets one thread run compile, while others
 * asking for the same slot wait. The call and import texts serve all languages; the export text
 * comes from the language.
 */
#include "syntax-extractors/src/queries.h"

#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace corv::syntax {

namespace {

// `(_)` accepts any named node as callee. The capture names must stay as they are, because the
// extractors look them up by text.
constexpr std::string_view calls_query_text = "\n(call_expression\n  function: (_) @callee) @call\n";
constexpr std::string_view imports_query_text = "\n(import_statement\n  source: (string) @source) @import\n";
static_assert(calls_query_text.size() == 49);
static_assert(imports_query_text.size() == 55);

// Must equal the number of QueryKind enumerators, because the kind's value is used as an offset
// within a language's slots.
constexpr std::size_t query_kind_count = 3;

std::string_view query_text(const ExtractorLanguage& language, QueryKind kind) {
    switch (kind) {
        case QueryKind::calls:
            return calls_query_text;
        case QueryKind::exports:
            return language.exports_query;
        case QueryKind::imports:
            return imports_query_text;
    }
    // Reached only by a value outside the enumerators.
    throw std::logic_error("unknown query kind");
}

TSQuery* compile(const ExtractorLanguage& language, QueryKind kind) {
    const std::string_view text = query_text(language, kind);
    std::unique_ptr<const TSLanguage, void (*)(const TSLanguage*)> grammar(language.language(), ts_language_delete);
    std::uint32_t error_offset = 0;
    TSQueryError error = TSQueryErrorNone;
    TSQuery* query = ts_query_new(grammar.get(), text.data(), static_cast<std::uint32_t>(text.size()), &error_offset,
                                  &error);
    if (query == nullptr) {
        throw std::logic_error("tree-sitter query for " + std::string(language.name) + " does not compile (error " +
                               std::to_string(static_cast<int>(error)) + " at offset " + std::to_string(error_offset) +
                               ")");
    }
    return query;
}

// One compiled query; never freed: it lives as long as the process.
struct QuerySlot {
    // A once_flag can be neither copied nor moved, so slots need a container that does not
    // relocate them, such as a fixed array.
    std::once_flag once;
    TSQuery* query = nullptr;
};

}  // namespace

const std::string_view CALLS_QUERY = calls_query_text;
const std::string_view IMPORTS_QUERY = imports_query_text;

const TSQuery& compiled_query(const ExtractorLanguage& language, QueryKind kind) {
    static std::array<QuerySlot, std::tuple_size_v<decltype(extractor_languages())> * query_kind_count> slots;
    // Three slots in a row belong to each language: index 2 with `imports` (value 2) gives 2 * 3 +
    // 2 = 8.
    QuerySlot& slot = slots[language_index(language) * query_kind_count + static_cast<std::size_t>(kind)];
    // If compile throws, the flag stays unset and the exception reaches the caller, so the next
    // request for this slot tries again.
    std::call_once(slot.once, [&] { slot.query = compile(language, kind); });
    return *slot.query;
}

}  // namespace corv::syntax
