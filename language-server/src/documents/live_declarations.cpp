/*
 * Finds functions and classes by running a tree-sitter query over a syntax tree and turns each
 * usable match into a record with name, kind, byte range, row and body hash. The query is compiled
 * on first use and kept per language, whereas each collection makes its own cursor, so concurrent
 * collections share only the finished query. The tree and the text passed in have to belong
 * together, since the nodes carry offsets into the text and not the text itself.
 */
#include "language-server/src/documents/live_declarations.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "common/text/utf8.h"
#include "language-server/src/documents/live_languages.h"

namespace corv::lsp::documents {

namespace {

constexpr std::string_view javascript_query =
    "(function_declaration name: (identifier) @decl_name) @decl\n"
    "             (generator_function_declaration name: (identifier) @decl_name) @decl\n"
    "             (class_declaration name: (identifier) @decl_name) @decl";
constexpr std::string_view typescript_query =
    "(function_declaration name: (identifier) @decl_name) @decl\n"
    "             (generator_function_declaration name: (identifier) @decl_name) @decl\n"
    "             (function_signature name: (identifier) @decl_name) @decl\n"
    "             (class_declaration name: (type_identifier) @decl_name) @decl\n"
    "             (abstract_class_declaration name: (type_identifier) @decl_name) @decl";
// The lengths pin the query texts: an edit that adds or drops even one space between patterns
// fails the build until the number is changed with it.
static_assert(javascript_query.size() == 209);
static_assert(typescript_query.size() == 367);

struct DeclarationQuery {
    TSQuery* query = nullptr;  // null when it does not compile
    // Capture numbers within this query, looked up by name once so that the match loop can compare
    // integers.
    std::uint32_t decl = 0;
    std::uint32_t decl_name = 0;
};

// Zero is a valid index, so a miss is told through `found`. The flag is only ever cleared here,
// which lets one flag cover several lookups in a row.
std::uint32_t capture_index(const TSQuery& query, std::string_view name, bool& found) {
    const std::uint32_t count = ts_query_capture_count(&query);
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint32_t length = 0;
        const char* text = ts_query_capture_name_for_id(&query, index, &length);
        if (std::string_view(text, length) == name) return index;
    }
    found = false;
    return 0;
}

DeclarationQuery compile(const syntax::ExtractorLanguage& language, std::string_view text) {
    // Releases the grammar handle on every return path; only the query outlives this call.
    std::unique_ptr<const TSLanguage, void (*)(const TSLanguage*)> grammar(language.language(), ts_language_delete);
    std::uint32_t error_offset = 0;
    TSQueryError error = TSQueryErrorNone;
    DeclarationQuery compiled;
    compiled.query =
        ts_query_new(grammar.get(), text.data(), static_cast<std::uint32_t>(text.size()), &error_offset, &error);
    if (!compiled.query) return compiled;
    bool found = true;
    compiled.decl = capture_index(*compiled.query, "decl", found);
    compiled.decl_name = capture_index(*compiled.query, "decl_name", found);
    // A query that lacks either capture is dropped, so whoever gets a non-null query can use both
    // indices without checking them.
    if (!found) {
        ts_query_delete(compiled.query);
        compiled.query = nullptr;
    }
    return compiled;
}

// Compiled once per language and process, never freed, shared read-only.
const DeclarationQuery* declaration_query(std::string_view language_name) {
    const bool javascript = language_name == "javascript";
    // Only full names are accepted: "ts" gives null here although extractor_for_name knows it as
    // an alias.
    if (!javascript && language_name != "typescript" && language_name != "tsx") return nullptr;
    const syntax::ExtractorLanguage* language = extractor_for_name(language_name);
    if (!language) return nullptr;
    struct Slot {
        std::once_flag once;
        DeclarationQuery query;
    };
    // One slot per grammar: "typescript" and "tsx" share a query text, but a query is tied to the
    // grammar it was compiled for. A failed compilation is remembered too and not tried again.
    static std::array<Slot, std::tuple_size_v<decltype(syntax::extractor_languages())>> slots;
    Slot& slot = slots[syntax::language_index(*language)];
    std::call_once(slot.once, [&] { slot.query = compile(*language, javascript ? javascript_query : typescript_query); });
    return slot.query.query ? &slot.query : nullptr;
}

std::string_view declaration_kind(TSNode node) {
    const std::string_view type = ts_node_type(node);
    return type == "class_declaration" || type == "abstract_class_declaration" ? "class" : "function";
}

}  // namespace

std::vector<LiveDeclaration> collect_live_declarations(const TSTree& tree, std::string_view text,
                                                       std::string_view language_name) {
    const DeclarationQuery* query = declaration_query(language_name);
    if (!query) return {};
    std::unique_ptr<TSQueryCursor, void (*)(TSQueryCursor*)> cursor(ts_query_cursor_new(), ts_query_cursor_delete);
    ts_query_cursor_exec(cursor.get(), query->query, ts_tree_root_node(&tree));

    std::vector<LiveDeclaration> declarations;
    TSQueryMatch match;
    while (ts_query_cursor_next_match(cursor.get(), &match)) {
        std::optional<TSNode> decl;
        std::optional<TSNode> name;
        for (std::uint16_t index = 0; index < match.capture_count; ++index) {
            const TSQueryCapture& capture = match.captures[index];
            if (capture.index == query->decl) decl = capture.node;
            if (capture.index == query->decl_name) name = capture.node;
        }
        // Both captures are needed: the name gives the id, the declaration node gives the range
        // and the kind.
        if (!decl || !name) continue;
        const std::uint32_t name_start = ts_node_start_byte(*name);
        const std::uint32_t name_end = ts_node_end_byte(*name);
        const std::uint32_t start = ts_node_start_byte(*decl);
        const std::uint32_t end = ts_node_end_byte(*decl);
        // Guards the substr calls below, which throw when the start lies beyond the text, in case
        // the tree's offsets do not fit it.
        if (name_end > text.size() || end > text.size() || name_start > name_end || start > end) continue;
        const std::string_view name_text = text.substr(name_start, name_end - name_start);
        // The name becomes part of an id that is written to JSON, and JSON strings have to be
        // UTF-8.
        if (!text::is_valid_utf8(name_text)) continue;
        // The hash covers the whole declaration including its name, so a rename changes it even
        // when the body stays the same.
        declarations.push_back({std::string(name_text), declaration_kind(*decl), start, end,
                                ts_node_start_point(*decl).row, declaration_body_hash(text.substr(start, end - start))});
    }
    return declarations;
}

std::uint64_t declaration_body_hash(std::string_view bytes) {
    constexpr std::uint64_t offset_basis = 14695981039346656037ULL;
    constexpr std::uint64_t prime = 1099511628211ULL;
    std::uint64_t hash = offset_basis;
    // The product wraps at 64 bits, which the hash relies on. Taking the byte as unsigned keeps
    // values above 0x7F from being sign-extended into the upper bits.
    const auto feed = [&](unsigned char byte) { hash = (hash ^ byte) * prime; };
    std::uint64_t length = bytes.size();
    // A length of 258 feeds 2, 1 and then six zeros, whatever the byte order of the machine.
    for (int index = 0; index < 8; ++index) feed(static_cast<unsigned char>(length >> (8 * index)));
    for (char byte : bytes) feed(static_cast<unsigned char>(byte));
    return hash;
}

}  // namespace corv::lsp::documents
