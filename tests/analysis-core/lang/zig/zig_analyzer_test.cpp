// The Zig analyser on small texts: imports with their resolution, public
// declarations, test blocks and "//" comments.
#include <gtest/gtest.h>

#include "lang/zig/analyze_zig_file.h"
#include "tests/analysis-core/lang/lang_test_summary.h"

namespace corv::testing {
namespace {

// Feeds short Zig texts to the analyser and compares two flattened views of the record, imports
// and exports, with expected strings. Each row of the table below becomes one parameterised test.
// An import reads as its source, "@" and a line counted from 1, with words such as "bare" or
// "Stdlib" after it; an export reads as name, kind and line. Both lists are compared in order, so
// a change in reporting order fails as surely as a missing entry.
struct ZigCase {
    std::string name;
    std::string text;
    std::vector<std::string> imports;
    std::vector<std::string> exports;
};

class ZigAnalyzer : public ::testing::TestWithParam<ZigCase> {};

TEST_P(ZigAnalyzer, Records) {
    const ZigCase& c = GetParam();
    snapshot::FileAnalysis record = lang::zig::analyze_zig_file(c.text, "src/main.zig");
    EXPECT_EQ(import_summary(record), c.imports);
    EXPECT_EQ(export_summary(record), c.exports);
}

const std::vector<ZigCase> kCases = {
    {"import_kinds",
     "const std = @import(\"std\");\nconst u = @import(\"./util.zig\");\nconst v = @import(\"util.zig\");\n"
     "const w = @import(\" padded.zig \");\n",
     {"std@1 bare Stdlib", "./util.zig@2", "util.zig@3 bare", "padded.zig@4 bare"}, {}},
    {"builtin_modules", "const a = @import(\"root\");\nconst b = @import(\"builtin\");\n",
     {"root@1 bare Stdlib", "builtin@2 bare Stdlib"}, {}},
    {"two_per_line_and_repeat", "const a = @import(\"a.zig\"); const b = @import(\"b.zig\");\nconst c = @import(\"a.zig\");\n",
     {"a.zig@1 bare", "b.zig@1 bare"}, {}},
    {"comments", "// const a = @import(\"a.zig\");\nconst s = \"//\"; const b = @import(\"b.zig\");\n",
     {"b.zig@2 bare"}, {}},
    {"escaped_quote_in_string", "const s = \"\\\"//\"; const b = @import(\"b.zig\");\n", {"b.zig@1 bare"}, {}},
    {"public_declarations",
     "pub fn main() void {\n}\npub inline fn add(a: u32) u32 {\npub extern fn c_call() void;\n"
     "pub const Point = struct {\npub threadlocal var counter: u32 = 0;\n",
     {}, {"main function 1", "add function 3", "c_call function 4", "Point const 5", "counter var 6"}},
    {"private_and_commented", "fn local() void {}\n// pub fn hidden() void {}\n", {}, {}},
    {"same_name_other_kind", "pub const a = 1;\npub var a = 2;\npub const a = 3;\n", {}, {"a const 1", "a var 2"}},
    {"tests_after_declarations",
     "test \"adds\" {\n}\npub fn f() void {}\ntest named {\n}\ntest {\n}\n", {},
     {"f function 3", "test#0 test 1", "test#1 test 4"}},
    {"empty", "", {}, {}},
};

// The row name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ZigAnalyzer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::testing
