// The Rust passes for program entry points and for log and print macros: each
// macro call becomes a LogMessage with its format string and the function
// whose declaration last precedes it. Literals are read by a small quote
// scanner, not a parser, so a macro without a literal takes the next one.
#pragma once

#include <string_view>

#include "common/text/line_index.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// Replaces `record.log_messages`; `lines` indexes `source`.
void set_log_messages(std::string_view source, const text::LineIndex& lines, snapshot::FileAnalysis& record);

// Appends "main" for a line-start `fn main(` and "async_main" for a
// `#[tokio::main]` or `#[async_std::main]` attribute.
void add_entry_points(std::string_view source, snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
