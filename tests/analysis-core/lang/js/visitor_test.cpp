// The module visitor through analyze_js_file: imports, re-exports, exports
// with parameters and signature types, string literals, string constants,
// namespace-import members and weak collections.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang/js/analyze_js_file.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using snapshot::ExportSymbol;
using snapshot::FileAnalysis;
using snapshot::ImportKind;
using snapshot::ImportSymbol;
using snapshot::ParamInfo;

// Feeds short source texts to analyze_js_file and checks the record that comes back. The text goes
// in as a string and is not written to disk; only files a test puts under root_ beforehand can be
// found when a specifier is resolved. The fixture is built anew for each test, while the table
// tests run many texts through one fixture, each giving its own record. Lists are mostly compared
// whole, so order, duplicates and extra entries count, and the line numbers in them start at 1.
class JsVisitor : public ::testing::Test {
protected:
    // The name matters in two ways: relative specifiers resolve from its directory, so './util'
    // means src/util under the root, and its extension selects the syntax, which is why the JSX
    // test passes a .tsx name.
    FileAnalysis analyze(const std::string& text, const std::string& name = "src/file.ts") {
        const std::string path = (root_.path() / name).string();
        return analyze_js_file(text, path, root_.path(), resolver_context_, nullptr, name, filters_);
    }

    // Write the files an import should resolve to here before calling analyze(); otherwise
    // resolved_path stays empty.
    corv::testing::TempDir root_;
    ResolverContext resolver_context_{default_extension_set()};
    js::CommandNameFilters filters_;
};

// Flattens each export to "name|kind|export_type|line" followed by one "|name:type" for each
// parameter. A missing line prints as 0, a missing type as "-", and a default value adds "=": the
// parameter of load(a = 1) reads "a:-=".
std::vector<std::string> export_rows(const FileAnalysis& record) {
    std::vector<std::string> rows;
    for (const ExportSymbol& e : record.exports) {
        std::string row = e.name + "|" + e.kind + "|" + e.export_type + "|" + std::to_string(e.line.value_or(0));
        for (const ParamInfo& p : e.params) {
            row += "|" + p.name + ":" + p.type_annotation.value_or("-") + (p.has_default ? "=" : "");
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(JsVisitor, ImportForms) {
    const FileAnalysis record = analyze(
        "import './polyfill';\n"
        "import {} from './x';\n"
        "import type { A } from './t';\n"
        "import React, { useState as useS, 'kebab-name' as kn, default as Def } from 'react';\n"
        "import { type B, type C } from './types';\n"
        "import { type D, e } from './mixed';\n"
        "import Def2, { type F } from './with-default';\n");
    ASSERT_EQ(record.imports.size(), 7u);
    // A plain import and one with empty braces both have no symbols; the kind alone tells them
    // apart, SideEffect here and Static for the next.
    EXPECT_EQ(record.imports[0].kind, ImportKind::SideEffect);
    EXPECT_TRUE(record.imports[0].symbols.empty());
    EXPECT_FALSE(record.imports[0].is_bare);
    EXPECT_EQ(record.imports[1].kind, ImportKind::Static);
    EXPECT_TRUE(record.imports[1].symbols.empty());
    EXPECT_EQ(record.imports[2].kind, ImportKind::Type);
    const auto& react = record.imports[3];
    EXPECT_EQ(react.line, 4u);
    EXPECT_TRUE(react.is_bare);
    EXPECT_EQ(react.resolution, snapshot::ImportResolution::Unknown);
    // A symbol holds the imported name, the local name where "as" gives one, and a flag for the
    // default form. The flag is set only for the bare React; "default as Def" is listed under the
    // name "default" with the flag off.
    EXPECT_EQ(react.symbols, (std::vector<ImportSymbol>{{"React", std::nullopt, true},
                                                        {"useState", "useS", false},
                                                        {"kebab-name", "kn", false},
                                                        {"default", "Def", false}}));
    // Only an import whose every name is a type imports nothing at run time.
    EXPECT_EQ(record.imports[4].kind, ImportKind::Type);
    // A single value name keeps an import Static: here it is e beside the type D, and in the next
    // entry the default Def2 beside the type F.
    EXPECT_EQ(record.imports[5].kind, ImportKind::Static);
    EXPECT_EQ(record.imports[6].kind, ImportKind::Static);
    // Import specifiers are not string literals.
    EXPECT_TRUE(record.string_literals.empty());
}

TEST_F(JsVisitor, NamespaceImportMembers) {
    const FileAnalysis record = analyze(
        "import * as api from './api';\n"
        "api.getUser();\napi.getUser();\napi['x'];\n");
    ASSERT_EQ(record.imports.size(), 1u);
    // The namespace itself is the "*" entry with its local name. getUser is added once for two
    // calls, and the bracket access api['x'] adds nothing.
    EXPECT_EQ(record.imports[0].symbols,
              (std::vector<ImportSymbol>{{"*", "api", false}, {"getUser", std::nullopt, false}}));
}

// Names met again are not listed again: a namespace member lands once on the
// first import of its source, a dynamic import and a signature type once;
// a specifier met twice resolves alike.
TEST_F(JsVisitor, RepeatedNamesAreListedOnce) {
    // With this file in place both './m' imports resolve, so the repeated specifier can be checked
    // for the same path.
    root_.write("src/m.ts", "export const a = 1;\n");
    const FileAnalysis record = analyze(
        "import { a } from './m';\n"
        "import * as ns from './m';\n"
        "ns.b(); ns.b(); ns.a;\n"
        "import('./d'); import('./d');\n"
        "export function f(x: T): T { return x; }\n"
        "export function g(y: T): U { return y; }\n");
    // Two static imports plus one entry for each import() call: the calls are not merged here,
    // though dynamic_imports below lists './d' once.
    ASSERT_EQ(record.imports.size(), 4u);
    // ns.b lands on the first import of './m', not on the namespace import that brought ns in.
    // ns.a adds nothing, because "a" is already listed there by name.
    EXPECT_EQ(record.imports[0].symbols,
              (std::vector<ImportSymbol>{{"a", std::nullopt, false}, {"b", std::nullopt, false}}));
    EXPECT_EQ(record.imports[1].symbols, (std::vector<ImportSymbol>{{"*", "ns", false}}));
    EXPECT_EQ(record.imports[0].resolved_path, "src/m.ts");
    EXPECT_EQ(record.imports[1].resolved_path, "src/m.ts");
    EXPECT_EQ(record.dynamic_imports, (std::vector<std::string>{"./d"}));
    // T occurs three times in the two signatures and is listed once, in order of first use.
    EXPECT_EQ(record.local_uses, (std::vector<std::string>{"T", "U"}));
}

TEST_F(JsVisitor, DynamicImports) {
    root_.write("src/lazy.ts", "export const x = 1;\n");
    const FileAnalysis record = analyze("const m = await import('./lazy');\nimport(name);\n");
    // A resolved dynamic import is listed twice, first as written and then as the path found.
    // import(name) has no literal specifier and leaves no trace in either list.
    EXPECT_EQ(record.dynamic_imports, (std::vector<std::string>{"./lazy", "src/lazy.ts"}));
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].kind, ImportKind::Dynamic);
    // Dynamic entries carry no line, so code that reads the line must allow for its absence.
    EXPECT_FALSE(record.imports[0].line.has_value());
    EXPECT_EQ(record.imports[0].resolved_path, "src/lazy.ts");
    // Unlike the specifier of a static import, the argument of import() is an ordinary expression
    // and is recorded as a string literal too.
    ASSERT_EQ(record.string_literals.size(), 1u);
    EXPECT_EQ(record.string_literals[0].value, "./lazy");
}

TEST_F(JsVisitor, StaticImportsResolveRelativeFiles) {
    // './util' names a directory, so resolution has to go on to its index file.
    root_.write("src/util/index.ts", "export {};\n");
    const FileAnalysis record = analyze("import { u } from './util';\nimport { v } from './missing';\n");
    EXPECT_EQ(record.imports[0].resolved_path, "src/util/index.ts");
    // An import that cannot be resolved keeps its entry and merely lacks a path.
    EXPECT_FALSE(record.imports[1].resolved_path.has_value());
}

TEST_F(JsVisitor, ReexportsAndNamedExports) {
    const FileAnalysis record = analyze(
        "export { a as b } from './m';\n"
        "export * as ns from './m';\n"
        "export * from './n';\n"
        "const c = 1, d = 2;\n"
        "export { c, d as e };\n");
    ASSERT_EQ(record.reexports.size(), 3u);
    // Each pair holds the name in the source module first and the exported name second.
    EXPECT_EQ(std::get<snapshot::reexport_kind::Named>(record.reexports[0].kind).value,
              (std::vector<std::pair<std::string, std::string>>{{"a", "b"}}));
    // "* as ns" is recorded as Star just like a plain "*", and neither form adds a row to the
    // exports below.
    EXPECT_TRUE(std::holds_alternative<snapshot::reexport_kind::Star>(record.reexports[1].kind));
    EXPECT_TRUE(std::holds_alternative<snapshot::reexport_kind::Star>(record.reexports[2].kind));
    EXPECT_EQ(export_rows(record),
              (std::vector<std::string>{"b|reexport|named|1", "c|named|named|5", "e|named|named|5"}));
}

// A re-export that passes on types alone is marked so.
TEST_F(JsVisitor, TypeOnlyReexports) {
    // In the mixed row one value name, b, is enough to clear the mark; a star without "type" is
    // not marked either.
    const std::pair<const char*, bool> cases[] = {
        {"export type { A } from './t';", true},      {"export { type A, type B } from './t';", true},
        {"export { type A, b } from './t';", false},
        {"export { a } from './t';", false},          {"export * from './t';", false},
    };
    for (const auto& [text, type_only] : cases) {
        const FileAnalysis record = analyze(text);
        ASSERT_EQ(record.reexports.size(), 1u) << text;
        EXPECT_EQ(record.reexports[0].is_type_only, type_only) << text;
    }
}

TEST_F(JsVisitor, ExportForms) {
    // An empty rows list is a real expectation: the form is parsed but must yield no export.
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    };
    // A default export is always named "default"; its own name, if it has one, goes into the
    // export_type column. A variable set to a function or arrow gets kind "function" and its
    // parameters, so w differs from v in the same statement. A named type is kept as written, such
    // as a.b.C, while keyword types like string become "Type". Patterns print as {...} or [...],
    // but one with a default value prints as "_". A leading "this" parameter is left out.
    const Case cases[] = {
        {"export default function () {}", {"default|default|default|1"}},
        {"export default function load(a = 1) {}", {"default|default|load|1|a:-="}},
        {"export default class {}", {"default|default|default|1"}},
        {"export default class Shop {}", {"default|default|Shop|1"}},
        {"export default interface Props {}", {"default|default|Props|1"}},
        {"export default defineComponent({ setup() { invoke('x') } });", {"default|default|default|1"}},
        {"export const { a, b } = obj;", {}},
        {"export let x;", {"x|var|named|1"}},
        {"export var v = 1, w = () => {};", {"v|var|named|1", "w|function|named|1"}},
        {"export function f(a: a.b.C, {b}, [c], d?: string, ...rest) {}",
         {"f|function|named|1|a:a.b.C|{...}:-|[...]:-|d:Type|...rest:-"}},
        {"export const g = function (this: Window, { x } = {}) {};", {"g|function|named|1|_:-="}},
        {"export class C {}", {"C|class|named|1"}},
        {"export type T = string;", {"T|type|named|1"}},
        {"export interface I {}", {"I|interface|named|1"}},
        {"export enum E { A }", {"E|enum|named|1"}},
        {"export namespace N {}", {}},
        {"export = foo;", {}},
        {"export as namespace Lib;", {}},
        {"export type { T } from './t';", {"T|reexport|named|1"}},
        {"export declare function d(a: number): void;", {"d|function|named|1|a:Type"}},
        {"export declare const c: number, e: string;", {"c|var|named|1", "e|var|named|1"}},
        {"export declare class K {}", {"K|class|named|1"}},
        {"export declare enum DE { A }", {"DE|enum|named|1"}},
        {"export declare namespace DN {}", {}},
    };
    // The source text is streamed on failure, since the rows alone would not tell which case
    // broke.
    for (const Case& c : cases) EXPECT_EQ(export_rows(analyze(c.text)), c.rows) << c.text;
}

TEST_F(JsVisitor, ArrowExportSignatureUses) {
    const FileAnalysis record = analyze(
        "export const handler = async (req: Request, ...rest: string[]): Promise<Response> => {};\n");
    EXPECT_EQ(export_rows(record), (std::vector<std::string>{"handler|function|named|1|req:Request|...rest:Type"}));
    // Two uses from three annotations: string[] gives none, and Promise<Response> gives the outer
    // name alone.
    ASSERT_EQ(record.signature_uses.size(), 2u);
    // The return type is recorded before the parameters, although it stands after them in the
    // source.
    EXPECT_EQ(record.signature_uses[0].usage, snapshot::SignatureUsage::return_type);
    EXPECT_EQ(record.signature_uses[0].type_name, "Promise");
    EXPECT_EQ(record.signature_uses[1].usage, snapshot::SignatureUsage::parameter);
    EXPECT_EQ(record.signature_uses[1].type_name, "Request");
    EXPECT_EQ(record.signature_uses[1].function, "handler");
    // Promise and Request come first; the symbol pass adds no exported name
    // here (handler has no reference).
    EXPECT_EQ(std::vector<std::string>(record.local_uses.begin(), record.local_uses.begin() + 2),
              (std::vector<std::string>{"Promise", "Request"}));
}

TEST_F(JsVisitor, StringLiteralsAndTemplates) {
    // The two directives are left out. A template without a substitution counts as a string, while
    // `x${y}z` has no fixed value and is skipped. Quoted keys and case labels count, and the
    // escape in "it\'s" is decoded before it is stored.
    const FileAnalysis record = analyze(
        "'use strict';\n"
        "const a = { 'key': `plain`, b: `x${y}z` };\n"
        "switch (a) { case 'one': break; }\n"
        "function f() { 'use client'; return \"it\\'s\"; }\n"
        "const el = 1;\n",
        "src/file.ts");
    std::vector<std::string> values;
    for (const auto& literal : record.string_literals) values.push_back(literal.value + "@" + std::to_string(literal.line));
    EXPECT_EQ(values, (std::vector<std::string>{"key@2", "plain@2", "one@3", "it's@4"}));
}

// Types hold no values: literal types, type queries and import types give
// neither string literals nor dynamic imports; the import() expression does.
TEST_F(JsVisitor, TypesRecordNoLiteralsOrImports) {
    const FileAnalysis record = analyze(
        "type Mode = 'light' | 'dark';\n"
        "type Key = `on${'click'}`;\n"
        "let api: typeof import('./api');\n"
        "type User = import('./user').User<'admin'>;\n"
        "function load(p: Promise<import('./page').Page>): void {}\n"
        "const lazy = import('./lazy');\n");
    std::vector<std::string> values;
    for (const auto& literal : record.string_literals) values.push_back(literal.value + "@" + std::to_string(literal.line));
    EXPECT_EQ(values, (std::vector<std::string>{"./lazy@6"}));
    EXPECT_EQ(record.dynamic_imports, (std::vector<std::string>{"./lazy"}));
    // The three import types name './api', './user' and './page', and none of them may become an
    // import entry.
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "./lazy");
}

TEST_F(JsVisitor, JsxAttributeStringsAreNotLiterals) {
    // The string 'now' sits in an arrow function inside the braces, which is ordinary code;
    // title="t" is an attribute value and is passed over.
    const FileAnalysis record = analyze("const el = <Card title=\"t\" onClick={() => go('now')} />;\n", "src/file.tsx");
    ASSERT_EQ(record.string_literals.size(), 1u);
    EXPECT_EQ(record.string_literals[0].value, "now");
}

TEST_F(JsVisitor, EventConstantsAtAnyDepth) {
    const FileAnalysis record = analyze(
        "function f() { const EVT = 'first'; }\n"
        "const EVT = 'second';\n"
        "const T = `tmpl`;\n");
    // Names are not scoped: both EVT constants write to the same key and the later one in the
    // source wins. The template constant T is not recorded.
    EXPECT_EQ(record.event_consts, (std::map<std::string, std::string>{{"EVT", "second"}}));
}

TEST_F(JsVisitor, ConstantsAreKnownFromTheirDeclaratorOn) {
    // One statement shows the order: when emit(a) is reached a already has a value, so the event
    // counts as a constant; d follows its use, so emit(d) remains a plain identifier. Collecting
    // constants in a pass beforehand would change the second result.
    const FileAnalysis record = analyze("const a = 'x', b = emit(a), c = emit(d), d = 'y';\n");
    ASSERT_EQ(record.event_emits.size(), 2u);
    EXPECT_EQ(record.event_emits[0].kind, "emit_const");
    EXPECT_EQ(record.event_emits[1].kind, "emit_ident");
}

TEST_F(JsVisitor, WeakCollectionsAndNamespaces) {
    // The type arguments on the constructor call must not hide the collection; a plain Map does
    // not count.
    EXPECT_TRUE(analyze("const m = new WeakMap<string, number>();").has_weak_collections);
    EXPECT_FALSE(analyze("const m = new Map();").has_weak_collections);
    // Bodies of namespaces and of declared modules are walked like the file itself, so the inner
    // import and the inner string both reach the record. The module name 'm' is not taken as a
    // string literal.
    const FileAnalysis record = analyze(
        "namespace Inner { export const s = 'inside'; }\n"
        "declare module 'm' { import x from './y'; }\n");
    ASSERT_EQ(record.imports.size(), 1u);
    EXPECT_EQ(record.imports[0].source, "./y");
    ASSERT_EQ(record.string_literals.size(), 1u);
    EXPECT_EQ(record.string_literals[0].value, "inside");
}

}  // namespace
}  // namespace corv::analyzer
