// The Dart analyser: directives, declarations counted as exports (and the
// line shapes it deliberately does not recognise), and the identifier list.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "lang/dart/analyze_dart_file.h"
#include "lang/dart/dart_declarations.h"
#include "lang/dart/dart_directives.h"
#include "tests/analysis-core/lang/record_lists.h"

namespace corv::lang::dart {
namespace {

using snapshot::FileAnalysis;
using corv::testing::import_sources;
using corv::testing::export_lines;

// Checks what the Dart analyser records from a source text, mostly by running `analyze_dart_file`
// on short snippets and comparing lists. Directives become imports or re-exports, declarations
// become exports with a kind and line, and words become local uses. Smaller tests call the helpers
// for URIs, names and indentation directly, which pins down the rules behind the table rows.
TEST(DartDirectives, PackageImportFields) {
    const FileAnalysis record = analyze_dart_file(
        "import 'package:flutter/material.dart' show Widget;\nimport 'package:flutter/material.dart' show Widget;\n",
        "lib/a.dart");
    ASSERT_EQ(record.imports.size(), 2u);
    const snapshot::ImportEntry& entry = record.imports[0];
    EXPECT_EQ(entry.source, "package:flutter/material.dart");
    EXPECT_EQ(entry.source_raw, entry.source);
    EXPECT_TRUE(entry.is_bare);
    EXPECT_EQ(entry.kind, snapshot::ImportKind::Static);
    EXPECT_EQ(entry.resolution, snapshot::ImportResolution::Unknown);
    EXPECT_FALSE(entry.line.has_value());
    // The `show Widget` list is not carried into the entry.
    EXPECT_TRUE(entry.symbols.empty());
    // A repeated directive gives a second, equal entry; nothing is merged.
    EXPECT_EQ(record.imports[1], entry);
}

TEST(DartDirectives, Table) {
    struct Case {
        const char* text;
        std::vector<std::string> imports;
    };
    // A directive must hold its quoted URI on the same line, so `import` followed by a newline
    // gives nothing, as do `part of my.lib` and an unclosed quote. A line comment hides an import,
    // but a block comment does not. An empty URI is kept as an empty source.
    const Case cases[] = {
        {"import '../util.dart';\n", {"../util.dart"}},
        {"import 'dart:async';\n", {"dart:async"}},
        {"import \"a.dart\"; // it's 'b'\n", {"s "}},  // an apostrophe makes "'" the quote
        {"part 'a.part.dart';\npart of 'lib.dart';\npart of my.lib;\n", {"a.part.dart", "lib.dart"}},
        {"// import 'hidden.dart';\n", {}},
        {"/*\nimport 'in_block.dart';\n*/\n", {"in_block.dart"}},
        {"import\n  'next_line.dart';\n", {}},
        {"  import ''; \n", {""}},
        {"import 'open.dart;\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(import_sources(analyze_dart_file(c.text, "a.dart")), c.imports) << c.text;
    EXPECT_FALSE(analyze_dart_file("import '../util.dart';\n", "a.dart").imports.at(0).is_bare);
    // An empty source counts as bare, unlike one that starts with `../`.
    EXPECT_TRUE(analyze_dart_file("import '';\n", "a.dart").imports.at(0).is_bare);
}

TEST(DartDirectives, ExportIsStarReexport) {
    // `export x;` has no quoted URI and is dropped, so one re-export remains. Its `hide` list does
    // not change the kind from Star.
    const FileAnalysis record = analyze_dart_file("export 'src/api.dart' hide Secret;\nexport x;\n", "a.dart");
    ASSERT_EQ(record.reexports.size(), 1u);
    EXPECT_EQ(record.reexports[0].source, "src/api.dart");
    EXPECT_TRUE(std::holds_alternative<snapshot::reexport_kind::Star>(record.reexports[0].kind));
    EXPECT_FALSE(record.reexports[0].resolved.has_value());
    EXPECT_TRUE(record.imports.empty());
}

TEST(DartDirectives, ExtractUri) {
    EXPECT_EQ(extract_dart_uri("import \"a.dart\""), "a.dart");
    // Blanks inside the quotes are kept.
    EXPECT_EQ(extract_dart_uri("x ' y ' z"), " y ");
    EXPECT_FALSE(extract_dart_uri("no quotes"));
    // A quote with no partner gives no URI.
    EXPECT_FALSE(extract_dart_uri("one ' only"));
}

TEST(DartDeclarations, Table) {
    struct Case {
        const char* text;
        std::vector<std::string> exports;
    };
    const Case cases[] = {
        {"class UserRepository extends Repository {\n", {"UserRepository class 1"}},
        {"enum Status { a }\nmixin Logging on Service {}\nextension StringCase on String {}\ntypedef Callback = void "
         "Function(int);\n",
         {"Status enum 1", "Logging mixin 2", "StringCase extension 3", "Callback typedef 4"}},
        {"class Box<T> {\n", {}},
        {"abstract class Shape {\n", {}},
        {"  class Inner {}\n", {"Inner class 1"}},
        {"void main() {\n", {"main function 1"}},
        {"Future<void> main() async {\n", {"main function 1"}},
        {"  void helper() {}\n", {}},
        {"@JsonSerializable(explicit: true)\n", {}},
        {"const kMaxItems = 20;\n", {"kMaxItems const 1"}},
        {"final config = load();\n", {"config var 1"}},
        {"  const kMaxItems = 20;\n  final config = load();\n", {}},
        {"final int retries = 3;\nfinal retries =3;\nconst x= 1;\n", {"retries var 1", "retries var 2", "const const 3"}},
        // The word before the first word ending in "=" is the name, here "const".
        {"const x= 1;\n", {"const const 1"}},
        {"late final x = 1;\nvar y = f();\n", {"f function 2"}},
        {"if (ready) {\nswitch (x) {\n", {}},
        {"label: (x)\n", {"label function 1"}},
        {"// class Hidden\n\nclass Shown {}\n", {"Shown class 3"}},
        {"class Foo {}\nclass Foo {}\n", {"Foo class 1", "Foo class 2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(export_lines(analyze_dart_file(c.text, "a.dart")), c.exports) << c.text;
}

TEST(DartDeclarations, Helpers) {
    EXPECT_EQ(dart_var_name("const kMaxItems = 20;"), "kMaxItems");
    EXPECT_EQ(dart_var_name("final retries =3;"), "retries");
    // With no "=", the first name is taken and its comma removed.
    EXPECT_EQ(dart_var_name("final a, b;"), "a");
    EXPECT_FALSE(dart_var_name("const"));
    EXPECT_FALSE(dart_var_name("= x"));
    EXPECT_TRUE(is_dart_identifier("_private1"));
    EXPECT_FALSE(is_dart_identifier("1abc"));
    // Letters, digits and underscores pass, but a dollar sign does not, nor does a leading digit.
    EXPECT_FALSE(is_dart_identifier("a$b"));
    EXPECT_FALSE(is_dart_identifier("Box<T>"));
    // An empty line counts as unindented, while a leading no-break space counts as indentation.
    EXPECT_TRUE(starts_unindented(""));
    EXPECT_FALSE(starts_unindented("\u00a0x"));
    EXPECT_EQ(trim_trailing_colons("a::"), "a");
    // Extra blanks after the keyword are skipped; a keyword with nothing after it gives no name.
    EXPECT_EQ(dart_decl_name("class  A {", "class "), "A");
    EXPECT_FALSE(dart_decl_name("class ", "class "));
}

TEST(DartUses, IdentifiersOnceWithoutDartWords) {
    const FileAnalysis record =
        analyze_dart_file("import 'dart:io';\n// hello world\nvoid main() { print('hello $name'); }\n", "a.dart");
    // Words in comments and strings count here: `dart` and `io` come from the URI, and `hello`
    // appears in both a comment and a string but is listed once, at its first place. `$name` gives
    // `name`, and `import` and `void` are left out.
    EXPECT_EQ(record.local_uses, (std::vector<std::string>{"dart", "io", "hello", "world", "main", "print", "name"}));
}

}  // namespace
}  // namespace corv::lang::dart
