// analyze_js_file as a whole: parser choice, parse modes, the flow marker,
// the parse-error report and the symbol pass.
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lang/js/analyze_js_file.h"
#include "lang/js/parse_mode.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using js::ModuleKind;
using js::ParseMode;
using snapshot::FileAnalysis;

using corv::testing::ScopedEnv;

// Most tests pass source text held in memory to analyze_js_file and compare the returned
// FileAnalysis with rows spelled out by hand. The file name handed over beside the text matters as
// much as the text, because its extension picks the parse mode. Two plain tests check that choice
// and the parser switch directly, without analysing anything. The fixture supplies a temporary
// root, a resolver context and command filters, and GoogleTest builds a new one for each test, so
// files written by one test are not seen by the next. Behaviour driven by the environment is set
// through ScopedEnv inside a nested scope.
class JsFile : public ::testing::Test {
protected:
    FileAnalysis analyze(const std::string& text, const std::string& name = "src/file.ts") {
        // The name serves both as the path and as the relative name, and the text is never written
        // below the root. No alias resolver is passed, so a test that needs one has to call
        // analyze_js_file itself.
        return analyze_js_file(text, name, root_.path(), resolver_context_, nullptr, name, filters_);
    }

    corv::testing::TempDir root_;
    ResolverContext resolver_context_;
    js::CommandNameFilters filters_;
};

TEST(JsParseMode, ByExtension) {
    struct Case {
        const char* path;
        ParseMode mode;
    };
    // Each mode pairs the module kind with whether JSX is accepted. The last extension decides, so
    // "a.d.ts" is treated like "a.ts". The match is case-sensitive: "a.TS" is unknown and gets the
    // fallback, a module without JSX. A leading dot as in ".eslintrc" does not start an extension,
    // and neither does the dot inside the directory name of "dir.v/..".
    const Case cases[] = {
        {"a.js", {ModuleKind::unambiguous, false}},   {"a.mjs", {ModuleKind::module, false}},
        {"a.cjs", {ModuleKind::commonjs, false}},     {"a.jsx", {ModuleKind::unambiguous, true}},
        {"a.ts", {ModuleKind::unambiguous, false}},   {"a.d.ts", {ModuleKind::unambiguous, false}},
        {"a.mts", {ModuleKind::module, false}},       {"a.cts", {ModuleKind::commonjs, false}},
        {"a.tsx", {ModuleKind::unambiguous, true}},   {"x/A.vue", {ModuleKind::unambiguous, true}},
        {"A.svelte", {ModuleKind::unambiguous, true}}, {"A.astro", {ModuleKind::unambiguous, true}},
        {"page.html", {ModuleKind::module, false}},   {"Makefile", {ModuleKind::module, false}},
        {".eslintrc", {ModuleKind::module, false}},   {"a.TS", {ModuleKind::module, false}},
        {"dir.v/..", {ModuleKind::module, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(js::parse_mode_for_path(c.path), c.mode) << c.path;
}

TEST(JsParserChoice, EnvironmentVariable) {
    struct Case {
        const char* value;
        bool tree_sitter;
    };
    // Outer spaces and letter case are ignored, so " TS " selects tree-sitter, but a space inside
    // the word is kept and "t s" does not match. An empty value and an unset variable both leave
    // the default parser in place.
    const Case cases[] = {{" TS ", true},  {"tree-sitter", true}, {"TreeSitter", true}, {"oxc", false},
                          {"", false},     {nullptr, false},      {"t s", false}};
    for (const Case& c : cases) {
        ScopedEnv env("CORVANE_PARSER", c.value);
        EXPECT_EQ(use_tree_sitter_parser(), c.tree_sitter) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(JsFile, FlowMarkerInTheFirstThousandBytes) {
    EXPECT_TRUE(analyze("// @flow\nconst a = 1;\n").is_flow_file);
    EXPECT_TRUE(analyze("/* @flow */ const a = 1;\n").is_flow_file);
    // The 1200 spaces push the marker past the part that is searched.
    EXPECT_FALSE(analyze(std::string(1200, ' ') + "// @flow\n").is_flow_file);
    // "@flow" straddling byte 1000 after a multi-byte character is cut off.
    EXPECT_FALSE(analyze("//" + std::string(995, 'x') + "é@flow").is_flow_file);
}

TEST_F(JsFile, ParseErrorsAreReportedInVerboseModeOnly) {
    // Seven statements with one syntax error each, two more than the report prints in detail, so
    // the full count and the shortened list can be told apart.
    const std::string broken = "let a = ;\nlet b = ;\nlet c = ;\nlet d = ;\nlet e = ;\nlet f = ;\nlet g = ;\n";
    {
        // An empty value still turns the report on: being set is what counts, and the block below
        // unsets the variable to get silence.
        ScopedEnv env("CORVANE_VERBOSE", "");
        ::testing::internal::CaptureStderr();
        const FileAnalysis record = analyze(broken, "src/broken.ts");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.path, "src/broken.ts");
        EXPECT_NE(err.find("[corvane][debug] Parser errors in src/broken.ts: 7 errors\n"), std::string::npos) << err;
        EXPECT_NE(err.find("  [1] (line 1, col 7) "), std::string::npos) << err;
        EXPECT_NE(err.find("  [5] (line 5, col 7) "), std::string::npos) << err;
        // The header counts all 7 errors, while the numbered details stop after the fifth.
        EXPECT_EQ(err.find("[6]"), std::string::npos) << err;
    }
    {
        ScopedEnv env("CORVANE_VERBOSE", nullptr);
        ::testing::internal::CaptureStderr();
        (void)analyze(broken, "src/broken.ts");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(JsFile, LocalSymbolsAndUsages) {
    const FileAnalysis record = analyze(
        "import { dep } from './dep';\n"
        "const a = 1, b = 2;\n"
        "function run(arg) { return arg + a + dep; }\n"
        "export const shared = 3;\n"
        "export const unused = 4;\n"
        "run(shared); run(shared);\n");
    std::vector<std::string> locals;
    for (const auto& s : record.local_symbols) {
        locals.push_back(s.name + "|" + s.kind + "|" + std::to_string(s.line.value_or(0)) + "|" + s.context);
    }
    // The context is the whole source line, so a and b share one. The imported dep and the
    // exported shared and unused are not locals, while the parameter arg is listed as a binding.
    EXPECT_EQ(locals, (std::vector<std::string>{
                          "a|variable|2|const a = 1, b = 2;",
                          "b|variable|2|const a = 1, b = 2;",
                          "run|function|3|function run(arg) { return arg + a + dep; }",
                          "arg|binding|3|function run(arg) { return arg + a + dep; }",
                      }));
    // An exported name appears here when its own file also uses it; unused has no such use and
    // stays out.
    EXPECT_EQ(record.local_uses, (std::vector<std::string>{"shared"}));
    std::vector<std::string> usages;
    for (const auto& u : record.symbol_usages) usages.push_back(u.name + "@" + std::to_string(u.line));
    EXPECT_EQ(usages, (std::vector<std::string>{"dep@3", "a@3", "run@6", "arg@3", "shared@6"}));
}

TEST_F(JsFile, SemanticErrorsSkipTheSymbolPass) {
    // Declaring a twice with let is grammatical but breaks a scope rule, so there is still a tree
    // to visit. Without that error, x in f would give both a local symbol and a usage.
    const FileAnalysis record = analyze("let a = 1;\nlet a = 2;\nexport function f(x) { return x; }\n");
    EXPECT_TRUE(record.local_symbols.empty());
    EXPECT_TRUE(record.symbol_usages.empty());
    EXPECT_EQ(record.exports.size(), 1u);  // the visitor's work stays
}

TEST_F(JsFile, UsagesAreCappedAt1500) {
    std::string text = "let counter = 0;\n";
    for (int i = 0; i < 2000; ++i) text += "counter++;\n";
    text += "counter; counter;\n";
    const FileAnalysis record = analyze(text);
    EXPECT_EQ(record.symbol_usages.size(), 1500u);
    EXPECT_EQ(record.symbol_usages.back().line, 1501u);
}

TEST_F(JsFile, SameNameTwiceOnALineIsOneUsage) {
    const FileAnalysis record = analyze("let v = 0;\nv = v + v;\n");
    ASSERT_EQ(record.symbol_usages.size(), 1u);
    EXPECT_EQ(record.symbol_usages[0].context, "v = v + v;");
}

TEST_F(JsFile, HtmlInlineScriptsAreModulesWithoutJsx) {
    // HTML scripts are parsed without JSX, so the second line is a syntax error; the import before
    // it must still be recorded.
    const FileAnalysis record = analyze("import { a } from './a.js';\nconst el = <div/>;\n", "public/index.html");
    EXPECT_EQ(record.imports.size(), 1u);
    EXPECT_TRUE(record.exports.empty());
}

TEST_F(JsFile, JsxComponentsCountAsUses) {
    const FileAnalysis record = analyze(
        "import { Card } from './Card';\nexport function App() {\n  return <Card title=\"x\" />;\n}\n",
        "src/App.tsx");
    std::vector<std::string> usages;
    for (const auto& u : record.symbol_usages) usages.push_back(u.name + "@" + std::to_string(u.line));
    // The tag name refers to the imported Card and is counted on the line of the tag. App is
    // declared but not mentioned again, so it has no row.
    EXPECT_EQ(usages, (std::vector<std::string>{"Card@3"}));
}

TEST_F(JsFile, DeeplyNestedGeneratedCode) {
    // Deep enough that a walk using one stack frame per nesting level would risk running out of
    // stack. The text nests expressions first, then blocks and arrow functions, since the two can
    // take different paths through a walk.
    constexpr int depth = 20000;
    std::string text = "export const data = ";
    for (int i = 0; i < depth; ++i) text += "[f(";
    text += "'leaf'";
    for (int i = 0; i < depth; ++i) text += ")]";
    text += ";\nfunction g() {";
    for (int i = 0; i < depth; ++i) text += "if (x) { const y = () => {";
    text += "emit('deep');";
    for (int i = 0; i < depth; ++i) text += "}; }";
    text += "}\n";
    const FileAnalysis record = analyze(text);
    // The two literals are 'leaf' and 'deep', each at the innermost point of its nest, so the
    // counts show that the walk reached the bottom both times.
    EXPECT_EQ(record.string_literals.size(), 2u);
    EXPECT_EQ(record.event_emits.size(), 1u);
}

// A small React + TypeScript project: alias, relative and package imports,
// a component with props, a hook and a Tauri call.
TEST_F(JsFile, ReactTypeScriptFixture) {
    root_.write("tsconfig.json", R"({"compilerOptions": {"baseUrl": ".", "paths": {"@/*": ["src/*"]}}})");
    root_.write("package.json", R"({"name": "shop", "dependencies": {"react": "18.0.0"}})");
    root_.write("src/api/types.ts", "export interface User { id: number }\n");
    root_.write("src/components/Card.tsx", "export function Card() { return null; }\n");
    const std::string app =
        "import React, { useState } from 'react';\n"
        "import { invoke } from '@tauri-apps/api/core';\n"
        "import type { User } from '@/api/types';\n"
        "import { Card } from './components/Card';\n"
        "\n"
        "export default function App({ user }: { user: User }) {\n"
        "  const [count, setCount] = useState(0);\n"
        "  const load = async () => setCount(await invoke<number>('count_users', { userId: user.id }));\n"
        "  return <Card onClick={load}>{count}</Card>;\n"
        "}\n";
    const std::string path = (root_.path() / "src/App.tsx").string();
    root_.write("src/App.tsx", app);
    // The aliases are read from disk, so tsconfig.json has to be written before this call.
    const auto resolver = load_js_aliases(root_.path(), std::filesystem::canonical(root_.path()));
    ASSERT_NE(resolver, nullptr);
    const ResolverContext context{default_extension_set()};
    const FileAnalysis record =
        analyze_js_file(app, path, root_.path(), context, resolver.get(), "src/App.tsx", filters_);

    std::vector<std::string> imports;
    for (const auto& entry : record.imports) {
        imports.push_back(entry.source + " -> " + entry.resolved_path.value_or("-") + (entry.is_bare ? " bare" : ""));
    }
    EXPECT_EQ(imports, (std::vector<std::string>{"react -> - bare", "@tauri-apps/api/core -> - bare",
                                                  "@/api/types -> src/api/types.ts bare",
                                                  "./components/Card -> src/components/Card.tsx"}));
    EXPECT_EQ(record.imports[2].kind, snapshot::ImportKind::Type);
    ASSERT_EQ(record.exports.size(), 1u);
    EXPECT_EQ(record.exports[0].export_type, "App");
    ASSERT_EQ(record.exports[0].params.size(), 1u);
    // A destructured parameter has no name of its own, so a placeholder stands for the whole
    // pattern.
    EXPECT_EQ(record.exports[0].params[0].name, "{...}");
    ASSERT_EQ(record.command_calls.size(), 1u);
    EXPECT_EQ(record.command_calls[0].name, "count_users");
    EXPECT_EQ(record.command_calls[0].generic_type, "Type");
    EXPECT_EQ(record.command_calls[0].line, 8u);
    ASSERT_EQ(record.command_payload_casing.size(), 1u);
    EXPECT_EQ(record.command_payload_casing[0].key, "userId");
    std::vector<std::string> usages;
    for (const auto& u : record.symbol_usages) usages.push_back(u.name + "@" + std::to_string(u.line));
    // Declaration order again: count precedes setCount as in the destructuring, although it is
    // used a line later. The imported React is not mentioned in the code and gets no row.
    EXPECT_EQ(usages, (std::vector<std::string>{"useState@7", "invoke@8", "User@6", "Card@9", "user@8", "count@9",
                                                 "setCount@8", "load@9"}));
}

// Each thread parses with its own parser: a scan analyses files in parallel.
TEST_F(JsFile, ConcurrentAnalysesAgree) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"a.ts", "import { x } from './x';\nexport const a = (n: number) => x(n);\ninvoke('cmd_a');\n"},
        {"b.tsx", "export default function B() { return <div onClick={() => emit('b')} />; }\n"},
        {"c.vue", "<template><Child/></template><script setup>const c = 'c';</script>"},
        {"d.js", "'use strict';\nvar d = new WeakSet(); listen(`d`, f);\n"},
    };
    // The expected records are computed on this thread before the others start, and the threads
    // then only read them.
    std::vector<FileAnalysis> expected;
    for (const auto& [name, text] : files) expected.push_back(analyze(text, name));
    std::vector<std::thread> threads;
    // One slot per thread, sized up front, so the threads can count without a lock and the vector
    // never reallocates under them.
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        // The index t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < files.size(); ++i) {
                    if (!(analyze(files[i].second, files[i].first) == expected[i])) ++mismatches[t];
                }
            }
        });
    }
    // Joining first makes the counters final and visible here, so the single assertion can stay on
    // the main thread.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST_F(JsFile, InvalidUtf8AndBinaryNoise) {
    constexpr char bytes[] = "\x00\xff\xfe const \x80 = 'x';\n\x1b";
    // The length is passed explicitly because the first byte is NUL: building the string from the
    // pointer alone would give an empty one. The subtraction drops the terminator.
    const std::string noise(bytes, sizeof(bytes) - 1);
    const FileAnalysis record = analyze(noise);
    // What matters is that the analysis returns a record at all for such input, so nothing about
    // its contents beyond the path is fixed.
    EXPECT_EQ(record.path, "src/file.ts");
}

}  // namespace
}  // namespace corv::analyzer
