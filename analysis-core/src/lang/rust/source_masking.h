// Comment masking and impl-block scanning over Rust source. Masking blanks
// every comment while keeping each line's character count and every line
// feed, so positions counted in lines stay valid; the impl scan then reads
// the masked text. Neither routine parses Rust: strings are only tracked well
// enough not to take "//" inside them for a comment, raw strings are not
// special, and braces are counted as raw bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// A copy of `source` with line and block comments replaced by spaces (one per
// character), line feeds kept, string and character literals copied as they
// are. Block comments do not nest. Shorter than the input only when a comment
// holds multi-byte characters.
std::string mask_rust_comments(std::string_view source);

// A copy of `source` of the same byte length with the body of every string
// literal (plain, byte and raw strings) blanked with spaces, quotes and line
// feeds kept, so that an attribute written inside a string (a
// `#[doc = r"…"]` example) is not taken for code. Comments and character
// literals are copied as they are.
std::string mask_rust_string_literals(std::string_view source);

struct RustFnDecl {
    std::string name;
    snapshot::ImplVisibility visibility;
    std::size_t offset = 0;  // first byte of the name in the scanned text
    bool is_async = false;
};

struct RustImplBlock {
    std::string self_type;
    std::optional<std::string> trait_name;  // absent for an inherent impl
    std::vector<std::string> method_names;
    std::vector<RustFnDecl> methods;
};

// The impl blocks of a (masked) text in order, each with every `fn` that
// starts a line of its body (nested functions included).
std::vector<RustImplBlock> find_rust_fn_decls(std::string_view text);

}  // namespace corv::lang::rust
