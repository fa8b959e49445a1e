// The Python analyser's line pass and file flags: docstrings, comment cuts,
// TYPE_CHECKING blocks, import and from-import lines (parenthesised ones
// too), class and function lines, `__all__` exports, and the test, typed
// and namespace package flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/analysis-core/lang/python/python_fixture.h"

namespace corv::lang::python {
namespace {

using testing::PythonFixture;

// "source@line[T][L]{symbols}" per import.
std::string imports_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::ImportEntry& entry : record.imports) {
        // An import recorded without a line prints as @0, which no real line can match because
        // lines count from 1.
        out += entry.source + "@" + std::to_string(entry.line.value_or(0));
        if (entry.is_type_checking) out += "T";
        if (entry.is_lazy) out += "L";
        // Braces appear only when there are symbols, so "import x" and "from x import y" differ in
        // the printed form.
        if (!entry.symbols.empty()) {
            out += "{";
            for (const snapshot::ImportSymbol& symbol : entry.symbols) out += symbol.name + ",";
            out += "}";
        }
        out += ";";
    }
    return out;
}

struct LineCase {
    std::string name;
    std::string text;
    std::string imports;
};

class PythonLineReader : public ::testing::TestWithParam<LineCase> {};

// The text is written as mod.py at the root of an otherwise empty tree. Only source, line, flags
// and symbols are compared, so it does not matter here whether a module resolves.
TEST_P(PythonLineReader, FindsTheImports) {
    PythonFixture fixture;
    EXPECT_EQ(imports_of(fixture.analyse("mod.py", GetParam().text)), GetParam().imports);
}

// Indentation alone makes an import lazy, so imports under a module-level if carry L too. The T
// mark covers a block whose condition mentions TYPE_CHECKING, even after "not", and ends at the
// else: in type_checking_block a is 2TL but c is 7L. A parenthesised import is reported on the
// line that opens it, and one that never closes gives nothing. Inside a triple-quoted string only
// the same delimiter closes it, so a """ within ''' is plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonLineReader,
    ::testing::Values(
        LineCase{"import_list", "import os, sys as system\n", "os@1;sys@1;"},
        LineCase{"lazy", "def f():\n    import x\n", "x@2L;"},
        LineCase{"docstring_block", "\"\"\"Doc\nimport os\n\"\"\"\nimport sys\n", "sys@4;"},
        LineCase{"one_line_docstring", "'''One line.'''\nimport os\n", "os@2;"},
        // A string a statement opens runs to its closing line; the code goes on after it.
        LineCase{"assigned_string_is_text", "x = \"\"\"\nimport os\n\"\"\"\nimport sys\n", "sys@4;"},
        LineCase{"assigned_string_own_delimiter", "x = '''\nsay \"\"\" here\nimport os\n'''\nimport sys\n",
                 "sys@5;"},
        LineCase{"closed_on_its_line", "x = \"\"\"a\"\"\"\nimport os\n", "os@2;"},
        LineCase{"triple_in_comment", "x = 1  # \"\"\"\nimport os\n", "os@2;"},
        LineCase{"type_checking_block",
                 "if TYPE_CHECKING:\n    import a\n\n    # comment\n    import b\nelse:\n    import c\nimport d\n",
                 "a@2TL;b@5TL;c@7L;d@8;"},
        LineCase{"type_checking_word_only", "if not TYPE_CHECKING:\n    from x import y\n", "x@2TL{y,};"},
        LineCase{"type_checking_and", "if TYPE_CHECKING and x:\n  import a\n", "a@2TL;"},
        LineCase{"inline_if_is_a_statement", "if x: import y\n", ""},
        LineCase{"parenthesised",
                 "from pkg.mod import (\n    alpha,  # first\n\n    beta,\n)\nimport z\n", "pkg.mod@1{alpha,beta,};z@6;"},
        LineCase{"one_line_parentheses", "from x import (a, b)\n", "x@1{a,b,};"},
        LineCase{"never_closed", "from x import (\n    a,\n", ""},
        LineCase{"trailing_dot_module", "from pkg. import x\n", "pkg@1{x,};"},
        LineCase{"from_without_import", "from x\n", ""},
        LineCase{"comment_cut_ignores_strings", "from m import a, \"#\", c\n", "m@1{a,\",};"},
        LineCase{"crlf", "import a\r\nimport b\r\n", "a@1;b@2;"}),
    [](const auto& info) { return info.param.name; });

TEST(PythonLineReader, ParenthesisedImportMatchesTheOneLineForm) {
    PythonFixture fixture;
    snapshot::FileAnalysis split = fixture.analyse("a.py", "from m import (\n  a,  # x\n  b as c,\n  d,\n)\n");
    snapshot::FileAnalysis joined = fixture.analyse("b.py", "from m import a, b as c, d\n");
    ASSERT_EQ(split.imports.size(), 1u);
    EXPECT_EQ(split.imports, joined.imports);
}

// Prints kind:name@line with a + for exported symbols. Locals that are not exported are listed
// too, which lets a case tell "not found" from "found but private".
std::string locals_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::LocalSymbol& symbol : record.local_symbols) {
        out += symbol.kind + ":" + symbol.name + "@" + std::to_string(symbol.line.value_or(0)) +
               (symbol.is_exported ? "+" : "") + ";";
    }
    return out;
}

std::string exports_of(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        // A missing line drops the @ part altogether, as for names that come from __all__, and the
        // parentheses are printed even when there are no parameters.
        out += symbol.kind + ":" + symbol.name + (symbol.line ? "@" + std::to_string(*symbol.line) : "") + "(";
        for (const snapshot::ParamInfo& param : symbol.params) out += param.name + ",";
        out += ");";
    }
    return out;
}

struct DeclarationCase {
    std::string name;
    std::string text;
    std::string locals;
    std::string exports;
};

class PythonDeclarations : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(PythonDeclarations, LocalsAndExports) {
    PythonFixture fixture;
    snapshot::FileAnalysis record = fixture.analyse("mod.py", GetParam().text);
    EXPECT_EQ(locals_of(record), GetParam().locals);
    EXPECT_EQ(exports_of(record), GetParam().exports);
}

// An underscore keeps a class out of the exports until __all__ names it; the class then gains its
// + and is exported with the kind __all__ and no line. Names are exported once: in all_lists a is
// already there as a def and b occurs in both lists, so only b and c are added. A method is a
// local but not an export. Parameters are read up to the first closing parenthesis, so f(a=g(),
// b=1) yields a alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonDeclarations,
    ::testing::Values(
        DeclarationCase{"class_with_bases", "class Foo(Base, metaclass=Meta):\n    pass\n", "class:Foo@1+;",
                        "class:Foo@1();"},
        DeclarationCase{"hidden_class", "class _Hidden:\n    pass\n", "class:_Hidden@1;", ""},
        DeclarationCase{"hidden_class_in_all", "class _Hidden:\n    pass\n__all__ = ['_Hidden']\n",
                        "class:_Hidden@1+;", "__all__:_Hidden();"},
        DeclarationCase{"method", "class A:\n    def save(self):\n        pass\n", "class:A@1+;function:save@2;",
                        "class:A@1();"},
        DeclarationCase{"async_params", "async def fetch(url: str, *, timeout: float = 5, **kw):\n    pass\n",
                        "function:fetch@1+;", "def:fetch@1(url,timeout,**kw,);"},
        DeclarationCase{"params_to_first_paren", "def f(a=g(), b=1):\n    pass\n", "function:f@1+;", "def:f@1(a,);"},
        DeclarationCase{"return_annotation", "def handler(request) -> Response:\n    pass\n", "function:handler@1+;",
                        "def:handler@1(request,);"},
        DeclarationCase{"all_lists", "def a():\n    pass\n__all__ = [\"a\", 'b',]\n__all__ = ['c', 'b']\n",
                        "function:a@1+;", "def:a@1();__all__:b();__all__:c();"},
        DeclarationCase{"not_an_identifier", "def (x):\n    pass\n", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(PythonDeclarations, ClassBasesAreUsedNames) {
    PythonFixture fixture;
    // A dotted base counts both in full and by its last part, so models.Model gives two names. The
    // self. prefix is dropped, which leaves only Mixin from the second base.
    snapshot::FileAnalysis record = fixture.analyse("m.py", "class Foo(models.Model, self.Mixin):\n    pass\n");
    EXPECT_EQ(std::vector<std::string>(record.local_uses.begin(), record.local_uses.begin() + 3),
              (std::vector<std::string>{"models.Model", "Model", "Mixin"}));
}

// The tree is written to disk before the analysis, because two of the flags depend on neighbouring
// files and not on the analysed text.
struct FlagCase {
    std::string name;
    std::vector<corv::testing::FixtureFile> tree;
    std::string file;
    bool is_test;
    bool is_typed;
    bool is_namespace;
};

class PythonFileFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PythonFileFlags, FromPathTextAndTree) {
    const FlagCase& c = GetParam();
    PythonFixture fixture(c.tree);
    std::string text;
    // The text comes from the tree entry with the same path, so what is analysed equals what lies
    // on disk.
    for (const corv::testing::FixtureFile& file : c.tree) {
        if (file.path == c.file) text = file.text;
    }
    snapshot::FileAnalysis record = analyze_python_file(text, c.file, fixture.settings(c.file));
    EXPECT_EQ(record.is_test, c.is_test);
    EXPECT_EQ(record.is_typed_package, c.is_typed);
    EXPECT_EQ(record.is_namespace_package, c.is_namespace);
}

// A module is in a namespace package when no __init__.py is found beside it or above it:
// a/__init__.py is enough to clear the flag for a/b/mod.py. Likewise a py.typed at the root marks
// a nested module as typed. The test flag comes from the path, with the folder's case ignored, or
// from the text, where "class Test" counts even inside a string. The root __init__.py in the other
// trees keeps their namespace flag false.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonFileFlags,
    ::testing::Values(
        FlagCase{"init_at_root", {{"__init__.py", "x = 1\n"}}, "__init__.py", false, false, false},
        FlagCase{"namespace_tree", {{"a/b/mod.py", "x = 1\n"}}, "a/b/mod.py", false, false, true},
        FlagCase{"init_above", {{"a/__init__.py", ""}, {"a/b/mod.py", ""}}, "a/b/mod.py", false, false, false},
        FlagCase{"typed_at_root", {{"py.typed", ""}, {"a/b/mod.py", ""}}, "a/b/mod.py", false, true, true},
        FlagCase{"tests_folder_any_case", {{"Tests/__init__.py", ""}, {"Tests/check.py", ""}}, "Tests/check.py", true,
                 false, false},
        FlagCase{"class_test_in_text", {{"__init__.py", ""}, {"m.py", "s = 'class Test'\n"}}, "m.py", true, false,
                 false},
        FlagCase{"conftest", {{"__init__.py", ""}, {"conftest.py", ""}}, "conftest.py", true, false, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::lang::python
