// The Rust passes that record a file's declarations: public items (public
// functions with their parameters) and public upper-case constants and
// statics as exports, other line-start declarations as local symbols, and
// the methods of impl blocks. Declarations are found by pattern, so items in
// comments or strings may count too; impl methods read the masked text.
#pragma once

#include <string_view>

#include "common/text/line_index.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// Appends the public items, then the public constants and statics, to
// `record.exports`; `lines` indexes `source`.
void add_public_items(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record);

// Fills `record.local_symbols` with every declaration whose name no export of
// the record carries (left unchanged when there is none).
void add_local_symbols(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record);

// Replaces `record.impl_methods`; `masked` is the comment-masked source and
// `masked_lines` indexes it.
void set_impl_methods(std::string_view masked, const text::LineIndex& masked_lines, snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
