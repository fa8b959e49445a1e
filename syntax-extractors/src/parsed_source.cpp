/*
 * Parses a text into an owned copy with its tree, and reads text and lines of nodes back out.
 * parse_source refuses unsuitable input before it touches the thread's parser, then feeds the
 * parser from the owned copy through read_text. Nodes carry byte offsets into that copy, so
 * node_text needs the ParsedSource the node came from.
 */
#include "syntax-extractors/src/parsed_source.h"

#include <limits>

#include "common/text/utf8.h"

namespace corv::syntax {

namespace {

constexpr std::uint32_t min_abi_version = 13;
constexpr std::uint32_t max_abi_version = 15;

// Each thread parses with its own parser, reused across files.
TSParser& thread_parser() {
    struct Owner {
        TSParser* parser = ts_parser_new();
        ~Owner() { ts_parser_delete(parser); }
    };
    thread_local Owner owner;
    return *owner.parser;
}

// Hands the parser the rest of the text from any offset, nothing past its end.
const char* read_text(void* payload, std::uint32_t byte_index, TSPoint, std::uint32_t* bytes_read) {
    const std::string_view text = *static_cast<const std::string_view*>(payload);
    // Zero bytes tell the parser that the input has ended. With a 10-byte text, offset 4 yields
    // the 6 bytes left and offset 10 yields none. The 32-bit length cannot overflow, since
    // parse_source turns longer texts away.
    if (byte_index >= text.size()) {
        *bytes_read = 0;
        return "";
    }
    *bytes_read = static_cast<std::uint32_t>(text.size() - byte_index);
    return text.data() + byte_index;
}

}  // namespace

std::optional<ParsedSource> parse_source(std::string_view text, const ExtractorLanguage& language,
                                         const TSTree* old_tree) {
    // Offsets are 32-bit in the parser: a longer text cannot be read whole.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // Releases the grammar reference on every return path.
    std::unique_ptr<const TSLanguage, void (*)(const TSLanguage*)> grammar(language.language(), ts_language_delete);
    const std::uint32_t abi = ts_language_abi_version(grammar.get());
    if (abi < min_abi_version || abi > max_abi_version) return std::nullopt;

    TSParser& parser = thread_parser();
    if (!ts_parser_set_language(&parser, grammar.get())) return std::nullopt;
    ParsedSource parsed;
    parsed.source = std::string(text);
    parsed.language_name = language.name;
    // The payload is the address of this local view, which is needed only during the parse. The
    // tree stores offsets rather than pointers into the text, so `parsed` can be moved afterwards.
    std::string_view source = parsed.source;
    TSInput input{&source, read_text, TSInputEncodingUTF8, nullptr};
    parsed.tree.reset(ts_parser_parse(&parser, old_tree, input));
    // Clears what a parse that stopped early would leave behind; otherwise the next parse on this
    // thread could resume it with another text.
    ts_parser_reset(&parser);
    if (!parsed.tree) return std::nullopt;
    return parsed;
}

std::string node_text(const ParsedSource& parsed, TSNode node) {
    const std::uint32_t start = ts_node_start_byte(node);
    const std::uint32_t end = ts_node_end_byte(node);
    if (start > end || end > parsed.source.size()) return {};
    const std::string_view bytes = std::string_view(parsed.source).substr(start, end - start);
    if (!text::is_valid_utf8(bytes)) return {};
    return std::string(bytes);
}

std::uint64_t node_line(TSNode node) { return std::uint64_t{ts_node_start_point(node).row} + 1; }

}  // namespace corv::syntax
