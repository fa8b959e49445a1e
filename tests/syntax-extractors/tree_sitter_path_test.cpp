// The tree-sitter query path: grammar choice by extension, the compiled
// queries, the imports, exports and calls it records, and its route through
// the scan's file dispatch when CORVANE_PARSER asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <tree_sitter/api.h>
// The grammar layout, after the API header: lets a test change a grammar's ABI version.
#include "node_modules/tree-sitter/vendor/tree-sitter/lib/src/parser.h"

#include "discover/extension_set.h"
#include "lang/context_line.h"
#include "scan/analyze_file.h"
#include "syntax-extractors/src/analyze_js_file_tree_sitter.h"
#include "syntax-extractors/src/extractor_language.h"
#include "syntax-extractors/src/extractors/js/javascript_language.h"
#include "syntax-extractors/src/parsed_source.h"
#include "syntax-extractors/src/queries.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::syntax {
namespace {

namespace fs = std::filesystem;
using snapshot::ExportSymbol;
using snapshot::ImportEntry;
using snapshot::ImportKind;
using snapshot::ImportResolution;
using snapshot::ImportSymbol;
using snapshot::SymbolUsage;
using testing::ScopedEnv;

// The path argument picks the grammar, while the record carries the fixed path "record/path.ts".
// Records made from differently spelled paths can therefore be compared as a whole.
snapshot::FileAnalysis analyze(std::string_view path, std::string_view source) {
    return analyze_js_file_tree_sitter(source, path, "record/path.ts");
}

struct LanguageCase {
    std::string path;
    // Absent when the path has no grammar; the lookup must then return a null pointer.
    std::optional<std::string> language;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, PicksGrammarByLowerCasedExtension) {
    const ExtractorLanguage* language = language_for_path(GetParam().path);
    if (!GetParam().language) {
        EXPECT_EQ(language, nullptr);
        return;
    }
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->name, *GetParam().language);
}

// The cases without a language mark the limits of what counts as an extension: a name that merely
// starts with a dot ("src/.ts"), a dot in a directory name ("dir.ts/file") and the parent
// directory "..". "src/App.vue" has a real extension, but no grammar goes with it.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoice,
                         ::testing::Values(LanguageCase{"src/APP.TS", "typescript"},
                                           LanguageCase{"src/view.jsx", "javascript"},
                                           LanguageCase{"src/view.tsx", "tsx"}, LanguageCase{"lib/m.mts", "typescript"},
                                           LanguageCase{"lib/c.cts", "typescript"},
                                           LanguageCase{"lib/c.cjs", "javascript"},
                                           LanguageCase{"lib/e.MJS", "javascript"}, LanguageCase{"Makefile", {}},
                                           LanguageCase{"src/.ts", {}}, LanguageCase{"src/App.vue", {}},
                                           LanguageCase{"dir.ts/file", {}}, LanguageCase{"..", {}}));

TEST(TreeSitterQueries, CompileOncePerLanguageAndKind) {
    for (const ExtractorLanguage* language : extractor_languages()) {
        for (QueryKind kind : {QueryKind::calls, QueryKind::exports, QueryKind::imports}) {
            const TSQuery& first = compiled_query(*language, kind);
            // Comparing addresses shows that the second request returns the same compiled object
            // and not an equal one built again.
            EXPECT_EQ(&first, &compiled_query(*language, kind)) << language->name;
        }
    }
    // "typescript" and "tsx" share the text of the exports query, not its compiled form.
    EXPECT_NE(&compiled_query(*language_for_path("a.ts"), QueryKind::exports),
              &compiled_query(*language_for_path("a.tsx"), QueryKind::exports));
}

// The JavaScript grammar with another ABI version, to check the accepted range.
const TSLanguage* grammar_with_abi(std::uint32_t abi) {
    // The returned pointer must outlive the call, so the copy has static storage, one for each
    // thread. Every call overwrites it, which means a pointer from an earlier call on the same
    // thread sees the new version too. The copy is shallow and shares the tables of the real
    // grammar.
    thread_local TSLanguage copy;
    copy = *javascript_language().language();
    copy.abi_version = abi;
    return &copy;
}

TEST(TreeSitterParse, AcceptsAbiVersions13To15) {
    for (std::uint32_t abi : {12u, 13u, 14u, 15u, 16u}) {
        // The lambda captures nothing, so the version reaches it through a static variable. The
        // assignment is separate because a static initialiser runs once and would leave the value
        // at 12 for the whole loop.
        static std::uint32_t wanted;
        wanted = abi;
        const ExtractorLanguage language{[] { return grammar_with_abi(wanted); }, "javascript",
                                         javascript_language().extensions, JS_EXPORTS_QUERY};
        // Versions 13, 14 and 15 must parse; 12 and 16, just outside the range, must give no
        // value.
        EXPECT_EQ(parse_source("f();\n", language).has_value(), abi >= 13 && abi <= 15) << abi;
    }
}

// Builds the expected record of an import from its specifier. "../lib/ns" and "/abs/mod" become
// Local and not bare, while "react" becomes Unknown and bare. The raw and the plain source are the
// same text here.
ImportEntry import_of(std::string source, std::uint64_t line, ImportKind kind, std::vector<ImportSymbol> symbols) {
    ImportEntry entry;
    entry.line = line;
    entry.source_raw = source;
    entry.source = std::move(source);
    entry.kind = kind;
    // Looks at entry.source because the parameter has already been moved from.
    const bool local = entry.source.starts_with('.') || entry.source.starts_with('/');
    entry.resolution = local ? ImportResolution::Local : ImportResolution::Unknown;
    entry.is_bare = !local;
    entry.symbols = std::move(symbols);
    return entry;
}

TEST(TreeSitterPath, RecordsImportsWithTheirNames) {
    const snapshot::FileAnalysis record = analyze("src/app.ts",
                                                  "import React, { useState as useS } from 'react';\n"
                                                  "import './styles.css';\n"
                                                  "import * as ns from \"../lib/ns\";\n"
                                                  "import { a, b as c } from \"/abs/mod\";\n");
    // A symbol is written as imported name, alias and default flag: "useState as useS" gives
    // {"useState", "useS", false}. The namespace import records its local name "ns" as the name,
    // with no alias and no default flag.
    const std::vector<ImportEntry> expected = {
        import_of("react", 1, ImportKind::Static, {{"React", std::nullopt, true}, {"useState", "useS", false}}),
        import_of("./styles.css", 2, ImportKind::SideEffect, {}),
        import_of("../lib/ns", 3, ImportKind::Static, {{"ns", std::nullopt, false}}),
        import_of("/abs/mod", 4, ImportKind::Static, {{"a", std::nullopt, false}, {"b", "c", false}}),
    };
    // A wrong count does not stop the test, so the loop runs to the shorter of the two lists and
    // still reports which entries differ without reading past an end.
    EXPECT_EQ(record.imports.size(), expected.size());
    for (std::size_t i = 0; i < std::min(record.imports.size(), expected.size()); ++i) {
        EXPECT_EQ(record.imports[i], expected[i]) << "import " << i;
    }
}

TEST(TreeSitterPath, AliasedNamedImportKeepsImportedNameAndAlias) {
    const snapshot::FileAnalysis record = analyze("x.js", "import { b as c } from 'm';\n");
    // An ASSERT, because the next line indexes the first element and must not run on an empty
    // list.
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].symbols, (std::vector<ImportSymbol>{{"b", "c", false}}));
}

TEST(TreeSitterPath, SourceLosesOneQuotePairAndKeepsEscapes) {
    const snapshot::FileAnalysis record = analyze("x.ts", "import a from 'it\\'s';\nimport b from \"\";\n");
    ASSERT_EQ(record.imports.size(), 2u);
    // The scanned text holds a backslash before the inner quote, and the source keeps both: five
    // characters, not the four that a JavaScript engine would see.
    EXPECT_EQ(record.imports[0].source, "it\\'s");
    // An empty specifier is bare: it does not begin with "." or "/".
    EXPECT_EQ(record.imports[1].source, "");
    EXPECT_TRUE(record.imports[1].is_bare);
    EXPECT_EQ(record.imports[1].resolution, ImportResolution::Unknown);
}

struct ExportCase {
    std::string path;
    std::string source;
    std::vector<ExportSymbol> exports;
};

// GoogleTest finds this overload by its name and argument type and uses it to print the parameter
// when a case fails.
void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.path << ": " << c.source; }

// Leaves the last two members of the symbol empty, as these export forms are expected to record
// nothing there.
ExportSymbol export_of(std::string name, std::string kind, std::string export_type, std::uint64_t line) {
    return {std::move(name), std::move(kind), std::move(export_type), line, {}, {}};
}

class ExportTable : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTable, RecordsExportsByPattern) {
    EXPECT_EQ(analyze(GetParam().path, GetParam().source).exports, GetParam().exports);
}

// Some rows are less obvious than others. "let" and "var" are recorded with the kind "const".
// "export { a as b }" records the local name "a" and not the exported "b". A default export is
// recorded when it names an identifier, so "export default x" gives "x", while "export default 1 +
// 2" and "export *" give nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTable,
    ::testing::Values(
        ExportCase{"a.ts",
                   "export const a = 1, b = 2;\nexport let c;\nexport var d;\n",
                   {export_of("a", "const", "named", 1), export_of("b", "const", "named", 1),
                    export_of("c", "const", "named", 2), export_of("d", "const", "named", 3)}},
        ExportCase{"a.ts", "export { a as b };\n", {export_of("a", "reexport", "reexport", 1)}},
        ExportCase{"a.ts", "const x = 1;\nexport default x;\n", {export_of("x", "default", "default", 2)}},
        ExportCase{"a.ts", "export default 1 + 2;\nexport * from './m';\n", {}},
        ExportCase{"a.ts",
                   "export function f() {}\nexport class C {}\nexport interface I {}\nexport type T = number;\n"
                   "export enum E { A }\n",
                   {export_of("f", "function", "named", 1), export_of("C", "class", "named", 2),
                    export_of("I", "interface", "named", 3), export_of("T", "type", "named", 4),
                    export_of("E", "enum", "named", 5)}},
        ExportCase{"a.tsx", "export class View {}\nexport const el = <div />;\n",
                   {export_of("View", "class", "named", 1), export_of("el", "const", "named", 2)}},
        ExportCase{"a.js", "export class C {}\nexport function f() {}\n",
                   {export_of("C", "class", "named", 1), export_of("f", "function", "named", 2)}}));

// A usage holds the called name, the line and the whole callee as context: "obj.method()" gives
// "method" with the context "obj.method".
TEST(TreeSitterPath, RecordsCallsAsUsages) {
    const snapshot::FileAnalysis record = analyze("a.ts", "obj.method();\nfoo();\n");
    EXPECT_EQ(record.symbol_usages,
              (std::vector<SymbolUsage>{{"method", 1, "obj.method"}, {"foo", 2, "foo"}}));
}

TEST(TreeSitterPath, CallOfACallGivesBothCalls) {
    const snapshot::FileAnalysis record = analyze("a.ts", "make()();\n");
    ASSERT_EQ(record.symbol_usages.size(), 2u);
    // Sorting a copy by name keeps the test independent of the order in which the inner and outer
    // calls are reported. "make" comes before "make()" because it is a prefix of it.
    std::vector<SymbolUsage> sorted = record.symbol_usages;
    std::sort(sorted.begin(), sorted.end(), [](const SymbolUsage& a, const SymbolUsage& b) { return a.name < b.name; });
    EXPECT_EQ(sorted, (std::vector<SymbolUsage>{{"make", 1, "make"}, {"make()", 1, "make()"}}));
}

// An immediately called function of any size: its usage keeps a bounded
// context, not the whole function text.
TEST(TreeSitterPath, LongCalleeContextIsBounded) {
    // The 500 short calls make the callee 3404 bytes long: 10 calls of 5 bytes, 90 of 6 and 400 of
    // 7, plus 14 bytes for the function around them.
    std::string body;
    for (int i = 0; i < 500; ++i) body += "x" + std::to_string(i) + "();";
    const std::string callee = "(function(){" + body + "})";
    const snapshot::FileAnalysis record = analyze("a.js", callee + "();\n");
    // The context is cut at the byte limit and the mark is added after it, so the stored text is
    // longer than the limit by the length of the mark.
    const std::string expected = callee.substr(0, lang::max_context_bytes) + std::string(lang::context_cut_mark);
    const auto outer = std::find_if(record.symbol_usages.begin(), record.symbol_usages.end(),
                                    [](const SymbolUsage& usage) { return usage.name.starts_with("(function"); });
    ASSERT_NE(outer, record.symbol_usages.end());
    EXPECT_EQ(outer->context, expected);
    // The 500 calls in the body and the outer call itself.
    EXPECT_EQ(record.symbol_usages.size(), 501u);
}

// The broken second line yields no record of its own, and the statements on both sides of it keep
// their own results and line numbers.
TEST(TreeSitterPath, SyntaxErrorsKeepWhatParsed) {
    const snapshot::FileAnalysis record =
        analyze("a.ts", "import { x } from './x';\nconst = = ;\nexport function ok() { run(); }\n");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "./x");
    EXPECT_EQ(record.exports, (std::vector<ExportSymbol>{export_of("ok", "function", "named", 3)}));
    EXPECT_EQ(record.symbol_usages, (std::vector<SymbolUsage>{{"run", 3, "run"}}));
}

// The sources contain an import and a call that a JavaScript grammar would record, so equality
// with an otherwise default record shows that no query ran on them.
TEST(TreeSitterPath, WithoutGrammarOnlyThePathIsSet) {
    snapshot::FileAnalysis expected;
    expected.path = "record/path.ts";
    EXPECT_EQ(analyze("src/App.vue", "import x from 'y';\nfoo();\n"), expected);
    EXPECT_EQ(analyze("src/noext", "import x from 'y';\n"), expected);
}

// The byte 0xFF cannot occur in valid UTF-8. The bad specifier becomes empty text, but the import
// and its default name "x" stay in the record.
TEST(TreeSitterPath, InvalidUtf8NodeTextIsEmpty) {
    const snapshot::FileAnalysis record = analyze("a.js", "import x from 'bad\xff';\n");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "");
    EXPECT_EQ(record.imports[0].symbols, (std::vector<ImportSymbol>{{"x", std::nullopt, true}}));
}

TEST(TreeSitterPath, ThreadsShareTheQueries) {
    const std::string source = "import a from './a';\nexport const b = a();\nc.d();\n";
    // Computed before the threads start, as the reference for all of them.
    const snapshot::FileAnalysis expected = analyze("m.tsx", source);
    std::vector<std::thread> threads;
    // One byte a thread: the bits of a vector<bool> share bytes, and writes
    // to them from several threads would race.
    std::vector<char> same(4, 0);
    // The vector keeps its size while the threads run, so each one can write its own element
    // without a lock.
    for (std::size_t t = 0; t < same.size(); ++t) {
        // The index is captured by value, since the loop changes t while earlier threads are still
        // running.
        threads.emplace_back([&, t] {
            bool all = true;
            // Both spellings select the tsx grammar and the record path is fixed, so odd and even
            // rounds must give the same record.
            for (int i = 0; i < 20; ++i) all = all && analyze(i % 2 ? "m.tsx" : "m.TSX", source) == expected;
            same[t] = all ? 1 : 0;
        });
    }
    // All threads must be joined before the results are read, and a std::thread destroyed while
    // still joinable would end the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(same, std::vector<char>(4, 1));
}

// GoogleTest builds a new fixture object for each test, so each gets its own directory, context
// and files.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The query path has to be registered before a scan can be routed to it.
        register_tree_sitter_path();
        file_ = dir_.write("src/app.ts",
                           "import React, { useState as useS } from 'react';\n"
                           "import { helper } from './helper';\n"
                           "export function App() {\n"
                           "  const [v] = useS(0);\n"
                           "  return helper(v);\n"
                           "}\n");
        // The import of "./helper" needs a real file to resolve to.
        dir_.write("src/helper.ts", "export const helper = (v: number) => v;\n");
        context_.root = fs::canonical(dir_.path());
        context_.resolver.extensions = analyzer::default_extension_set();
    }

    snapshot::FileAnalysis analyse() {
        analyzer::AnalysisWarnings warnings;
        Result<snapshot::FileAnalysis> record = analyzer::analyze_file(file_, context_, warnings);
        // An ASSERT cannot be used in a function that returns a value. On failure the test is
        // marked as failed and gets an empty record, so the result is not dereferenced without a
        // value.
        EXPECT_TRUE(record.ok());
        EXPECT_TRUE(warnings.empty());
        return record.ok() ? *record : snapshot::FileAnalysis{};
    }

    testing::TempDir dir_;
    fs::path file_;
    analyzer::FileAnalysisContext context_;
};

TEST_F(Dispatch, ParserVariableRoutesToQueryPath) {
    // The value is matched without regard to letter case or surrounding spaces, and both the long
    // name with a hyphen and the one without are accepted.
    for (const char* value : {"ts", " Tree-Sitter ", "TREESITTER"}) {
        // Lives for one round of the loop; its destructor restores the variable before the next
        // value is set.
        ScopedEnv parser("CORVANE_PARSER", value);
        const snapshot::FileAnalysis record = analyse();
        EXPECT_EQ(record.path, "src/app.ts");
        EXPECT_EQ(record.language, "ts");
        EXPECT_EQ(record.loc, 6u);
        ASSERT_EQ(record.imports.size(), 2u) << value;
        EXPECT_EQ(record.imports[0].symbols,
                  (std::vector<ImportSymbol>{{"React", std::nullopt, true}, {"useState", "useS", false}}));
        EXPECT_EQ(record.imports[1].resolution, ImportResolution::Local);
        ASSERT_TRUE(record.imports[1].resolved_path.has_value());
        EXPECT_TRUE(record.imports[1].resolved_path->ends_with("src/helper.ts")) << *record.imports[1].resolved_path;
        EXPECT_EQ(record.exports, (std::vector<ExportSymbol>{export_of("App", "function", "named", 3)}));
        // The call is recorded under the local alias "useS", the name written at the call, and not
        // under the imported "useState".
        EXPECT_EQ(record.symbol_usages,
                  (std::vector<SymbolUsage>{{"useS", 4, "useS"}, {"helper", 5, "helper"}}));
        EXPECT_TRUE(record.local_symbols.empty());
    }
}

TEST_F(Dispatch, WithoutParserVariableTheFullTreeRuns) {
    // The cast gives the list a single element type, since a plain nullptr beside string literals
    // would not deduce. The null pointer unsets the variable, and the message below replaces it
    // because a null char pointer must not be streamed.
    for (const char* value : {static_cast<const char*>(nullptr), "full", ""}) {
        ScopedEnv parser("CORVANE_PARSER", value);
        const snapshot::FileAnalysis record = analyse();
        EXPECT_EQ(record.path, "src/app.ts");
        EXPECT_EQ(record.imports.size(), 2u);
        // The full tree records declarations; the query path never does.
        EXPECT_FALSE(record.local_symbols.empty()) << (value ? value : "unset");
    }
}

}  // namespace
}  // namespace corv::syntax
