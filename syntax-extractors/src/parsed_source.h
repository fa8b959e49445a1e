// One text parsed by a grammar of the query path: the owned copy of the
// text, its tree and the language name, and the node helpers the extractors
// share (text and 1-based line of a node).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tree_sitter/api.h>

#include "syntax-extractors/src/extractor_language.h"

namespace corv::syntax {

struct ParsedSource {
    struct TreeDeleter {
        void operator()(TSTree* tree) const { ts_tree_delete(tree); }
    };
    std::string source;
    std::unique_ptr<TSTree, TreeDeleter> tree;
    std::string_view language_name;
};

// Parses the whole text with the language's grammar on this thread's parser.
// None when the grammar's ABI version lies outside 13 to 15, when the text is
// too long for the parser to address, or when the parser returns no tree.
// Syntax errors still give a tree. An `old_tree` already edited to match the
// text lets the parser reuse its unchanged parts; it is only read.
std::optional<ParsedSource> parse_source(std::string_view text, const ExtractorLanguage& language,
                                         const TSTree* old_tree = nullptr);

// The node's bytes in the source; empty when they are not valid UTF-8.
std::string node_text(const ParsedSource& parsed, TSNode node);

// Row of the node's start plus one.
std::uint64_t node_line(TSNode node);

}  // namespace corv::syntax
