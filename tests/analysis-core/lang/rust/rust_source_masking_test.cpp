// Comment masking, test-code stripping, body-use filtering and the impl-block
// scan of Rust sources.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "lang/rust/preprocess.h"
#include "lang/rust/source_masking.h"

namespace corv::lang::rust {
namespace {

// Checks the text passes that prepare Rust source for pattern matching, then the impl scan that
// reads such text. Four parameterised suites share this input and expected pair, and each sends it
// through a single pass. The two masks blank characters but keep newlines, so line numbers still
// hold afterwards; only the string mask is also checked for equal byte length. The test-code and
// body-use passes delete text instead, so offsets taken after them do not fit the original. The
// last tests check the blocks, methods, visibility and offsets that find_rust_fn_decls returns.
struct TextCase {
    std::string input;
    std::string expected;
};

std::string spaces(std::size_t count) { return std::string(count, ' '); }

class MaskComments : public ::testing::TestWithParam<TextCase> {};

TEST_P(MaskComments, KeepsLinesAndLiterals) { EXPECT_EQ(mask_rust_comments(GetParam().input), GetParam().expected); }

// Quotes decide what counts as a comment. `'/'` and `'"'` are character literals, while `'a` in a
// signature is a lifetime and must not open one, or the comment after it would be missed. A raw
// string ends only at a quote followed by its hashes, so the quotes around `hi` do not close it.
// An open comment is blanked to the end of the text, and an open string keeps everything after it
// as literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskComments,
    ::testing::Values(TextCase{"let a = 1; // note", "let a = 1; " + spaces(7)},
                      TextCase{"a /* b */ c", "a " + spaces(7) + " c"},
                      TextCase{"x /* 1\n2\n3 */ y", "x " + spaces(4) + "\n \n" + spaces(4) + " y"},
                      TextCase{"/* x /* y */ z */", spaces(12) + " z */"},
                      // One space per character: the two-byte letter becomes one byte.
                      TextCase{"/* \xC3\xA9 */", spaces(7)},
                      TextCase{"let s = \"// not a comment\";", "let s = \"// not a comment\";"},
                      TextCase{"let c = '/'; let q = '\"'; // c", "let c = '/'; let q = '\"'; " + spaces(4)},
                      TextCase{"fn f<'a>(x: &'a str) -> &'a str // c", "fn f<'a>(x: &'a str) -> &'a str " + spaces(4)},
                      TextCase{"'\\u{41}' // c", "'\\u{41}' " + spaces(4)},
                      TextCase{"r#\"say \"hi\" now\"# // c", "r#\"say \"hi\" now\"# " + spaces(4)},
                      TextCase{"a /* open\nmore", "a " + spaces(7) + "\n" + spaces(4)},
                      TextCase{"\"open // c", "\"open // c"},
                      TextCase{"", ""}));

class MaskStrings : public ::testing::TestWithParam<TextCase> {};

// The separate size check states the rule callers can lean on: a byte offset found in the masked
// text points at the same place in the input.
TEST_P(MaskStrings, BlanksBodiesAndKeepsLength) {
    const std::string masked = mask_rust_string_literals(GetParam().input);
    EXPECT_EQ(masked, GetParam().expected);
    EXPECT_EQ(masked.size(), GetParam().input.size());
}

// Delimiters and prefixes stay and only the body is blanked. In the first case the body is
// `ab\"c`, five bytes, because the escaped quote does not end it. The raw doc string shows what
// the pass is for: `#[tauri::command]` inside it turns into 17 spaces and can no longer match as
// an attribute. Comments are left alone here, even when they hold quotes, and an `r` without a
// quote or hash after it is an ordinary letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskStrings,
    ::testing::Values(TextCase{"let s = \"ab\\\"c\";", "let s = \"" + spaces(5) + "\";"},
                      TextCase{"#[doc = r\"\n#[tauri::command]\n\"]", "#[doc = r\"\n" + spaces(17) + "\n\"]"},
                      TextCase{"r#\"say \"hi\"\"# x", "r#\"" + spaces(8) + "\"# x"},
                      TextCase{"br\"x\" b\"y\"", "br\" \" b\" \""},
                      TextCase{"let q = '\"'; // \"c\"", "let q = '\"'; // \"c\""},
                      TextCase{"for r in v {}", "for r in v {}"},
                      TextCase{"\"open\nmore", "\"" + spaces(4) + "\n" + spaces(4)},
                      TextCase{"", ""}));

class StripTestCode : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripTestCode, DropsTestAttributesAndModules) { EXPECT_EQ(strip_test_code(GetParam().input), GetParam().expected); }

// The attribute is removed wherever its condition names `test`, also inside `all(...)`, but not
// for a feature called `test-utils`. What follows is removed only when it is a `mod` with a body,
// so a function keeps its text and loses just the attribute. Another attribute in between stays,
// although its module goes. Newlines around the removed parts remain, which is why the first case
// ends up with three in a row. A module that is never closed is dropped to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripTestCode,
    ::testing::Values(
        TextCase{"fn a() {}\n#[cfg(test)]\nmod tests { fn t() {} }\nfn b() {}", "fn a() {}\n\n\nfn b() {}"},
        // Braces are counted naively: the one inside the string closes the module.
        TextCase{"#[cfg(test)] mod tests { let s = \"}\"; }", " \"; }"},
        TextCase{"#[cfg(test)] mod tests { fn a() { let s = \"}\"; } }", "  }"},
        // A test module in a file of its own stays declared.
        TextCase{"#[cfg(all(test, feature = \"x\"))] mod t; fn z() {}", " mod t; fn z() {}"},
        TextCase{"#[cfg(feature = \"test-utils\")] mod u;", "#[cfg(feature = \"test-utils\")] mod u;"},
        TextCase{"#[cfg(test)] fn fixture() {}", " fn fixture() {}"},
        TextCase{"#[cfg(test)]\n#[allow(unused)]\nmod t { }\nx", "\n#[allow(unused)]\n\nx"},
        TextCase{"#[cfg(test)] module_x", " module_x"},
        // The cut-back at the very end of the text: an attribute without "]".
        TextCase{"a #[cfg(test)", "a "},
        TextCase{"#[cfg(test)] mod open {", " "}));

class DropBodyUses : public ::testing::TestWithParam<TextCase> {};

TEST_P(DropBodyUses, KeepsTopLevelUses) { EXPECT_EQ(drop_body_uses(GetParam().input), GetParam().expected); }

// A removed `use` takes the whitespace after its semicolon with it. In the multi-line case the
// indentation before `use` stays and the blank line and indentation after it go, so `go();` moves
// up into its place. This pass therefore changes line numbers. Only the whole word counts, an
// unfinished `use` is dropped to the end, and a declaration without a body is left as it is.
INSTANTIATE_TEST_SUITE_P(Cases, DropBodyUses,
                         ::testing::Values(TextCase{"fn a() { use std::fmt; }", "fn a() { }"},
                                           TextCase{"use a::b;\nfn a() {}", "use a::b;\nfn a() {}"},
                                           TextCase{"impl X { fn b() { use y::Z; } }", "impl X { fn b() { } }"},
                                           TextCase{"fn a() {\n    use x;\n\n    go();\n}", "fn a() {\n    go();\n}"},
                                           TextCase{"fn a() { reuse x; }", "fn a() { reuse x; }"},
                                           TextCase{"fn a() { use x", "fn a() { "},
                                           TextCase{"fn decl();", "fn decl();"}));

TEST(FindRustFnDecls, BlocksTraitsAndVisibility) {
    const std::string text =
        "impl Foo {}\n"
        "impl<T: Clone> Wrapper<T> where T: Debug {\n"
        "    fn a() {}\n"
        "    pub fn b() {}\n"
        "    pub(crate) fn c() {}\n"
        "    pub(super) fn d() {}\n"
        "    pub(in crate::net) fn e() {}\n"
        "    pub (crate) fn f() {}\n"
        "    pub async fn g() {}\n"
        "    async unsafe fn h() {}\n"
        "    pub(crate) const async fn i() {}\n"
        "    const fn j() {}\n"
        "    unsafe extern \"C\" fn k() {}\n"
        "}\n"
        "impl fmt::Display for Foo<'_> { fn fmt(&self) {} }\n"
        "unsafe impl Send for X {}\n";
    std::vector<RustImplBlock> blocks = find_rust_fn_decls(text);
    // The text holds four impls, but the one behind `unsafe` is not reported, so three blocks are
    // expected.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].self_type, "Foo");
    EXPECT_FALSE(blocks[0].trait_name);
    EXPECT_TRUE(blocks[0].methods.empty());
    EXPECT_EQ(blocks[1].self_type, "Wrapper");
    using namespace snapshot::impl_visibility;
    // Covers only the first six methods; the loop below stops at this list's size. Restricted
    // keeps the text between the parentheses, so `pub(in crate::net)` gives `in crate::net`.
    const std::vector<std::pair<std::string, snapshot::ImplVisibility>> visibility = {
        {"a", Private{}}, {"b", Public{}},           {"c", Crate{}},  {"d", Restricted{"super"}},
        {"e", Restricted{"in crate::net"}}, {"f", Public{}}};
    // The loops below index by position, so the count has to be right before they run.
    ASSERT_EQ(blocks[1].methods.size(), 11u);
    for (std::size_t i = 0; i < visibility.size(); ++i) {
        EXPECT_EQ(blocks[1].methods[i].name, visibility[i].first);
        EXPECT_EQ(blocks[1].methods[i].visibility, visibility[i].second) << visibility[i].first;
    }
    // Methods g, h and i, at indexes 6 to 8, are the async ones. They put `async` after `pub`,
    // before `unsafe` and after `const`, so the flag may not depend on one fixed order of
    // qualifiers.
    const std::vector<bool> async_flags = {false, false, false, false, false, false, true, true, true, false, false};
    for (std::size_t i = 0; i < async_flags.size(); ++i) EXPECT_EQ(blocks[1].methods[i].is_async, async_flags[i]) << i;
    EXPECT_EQ(blocks[1].method_names.size(), 11u);
    // The self type loses its generic part, here `<'_>`, while the trait keeps its full path.
    EXPECT_EQ(blocks[2].self_type, "Foo");
    EXPECT_EQ(blocks[2].trait_name, "fmt::Display");
    ASSERT_EQ(blocks[2].methods.size(), 1u);
    EXPECT_EQ(blocks[2].methods[0].name, "fmt");
}

TEST(FindRustFnDecls, OffsetsAndBraceCounting) {
    std::vector<RustImplBlock> blocks = find_rust_fn_decls("impl A {\n    pub fn new() {}\n}");
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].methods.size(), 1u);
    // The offset is that of the method's name, not of `pub` or `fn`: the first line takes 9 bytes,
    // the indentation 4 and `pub fn ` 7, which makes 20.
    EXPECT_EQ(blocks[0].methods[0].offset, 20u);
    // A '{' literal counts: the body runs on into the next item.
    blocks = find_rust_fn_decls("impl A { fn x() { let c = '{'; } }\nfn after() {}\n");
    // The counted literal leaves the depth at 1 after the impl's last brace. The block is then
    // never closed, and `after` is taken as its second method.
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].methods.size(), 2u);
    EXPECT_EQ(blocks[0].methods[1].name, "after");
}

}  // namespace
}  // namespace corv::lang::rust
