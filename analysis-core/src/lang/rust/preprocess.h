// The two reduced texts most Rust passes read instead of the source: test
// code removed, then `use` lines inside function bodies removed. Both are
// plain character scans, not a parse; their lines do not line up with the
// source's, so passes count lines in the text they read.
#pragma once

#include <string>
#include <string_view>

namespace corv::lang::rust {

// The source without test attributes (`#[cfg(test)...`, `#[cfg(all(...test`)
// and without the inline module such an attribute marks (up to its naively
// balanced braces); a module declared with ";" stays, as do other attributes
// and items other than `mod` after a test attribute.
std::string strip_test_code(std::string_view source);

// The text without the `use` declarations that stand inside a function body
// (from a word-initial "fn " on), each taken out with the spaces and line
// feeds after it.
std::string drop_body_uses(std::string_view text);

}  // namespace corv::lang::rust
