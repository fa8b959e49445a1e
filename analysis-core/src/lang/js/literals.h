// Values of string and template literals as the program sees them: escape
// sequences decoded (cooked) or left as written (raw).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/js/syntax_tree.h"

namespace corv::analyzer::js {

// The decoded value of a string literal's body (the text between its quotes)
// or of a template part. Escapes that cannot stand for text (a lone
// surrogate, a code point past U+10FFFF) become U+FFFD.
std::string decode_escapes(std::string_view body);

// The value of a `string` node.
std::string string_literal_value(Node string_node, std::string_view source);

// The raw text parts of a template literal: one more than its substitutions,
// each the bytes between the delimiters.
std::vector<std::string_view> template_raw_parts(Node template_node, std::string_view source);

// The substitution nodes of a template literal, in order.
std::vector<Node> template_substitutions(Node template_node);

}  // namespace corv::analyzer::js
