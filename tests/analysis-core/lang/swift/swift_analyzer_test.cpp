// The Swift analyser: code parts of lines, module imports, declarations of
// every access level, and the usage list with its sorting and its cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/context_line.h"
#include "lang/swift/analyze_swift_file.h"
#include "lang/swift/swift_code_part.h"
#include "lang/swift/swift_usages.h"
#include "tests/analysis-core/lang/record_lists.h"

namespace corv::lang::swift {
namespace {

using snapshot::FileAnalysis;
using corv::testing::export_lines;

// "source line" per import.
std::vector<std::string> imports(const FileAnalysis& record) {
    std::vector<std::string> out;
    // Lines count from 1, so a 0 in the result can only mean that the import has no line.
    for (const auto& entry : record.imports) out.push_back(entry.source + " " + std::to_string(entry.line.value_or(0)));
    return out;
}

// Lists `name line` pairs in the order of the record, without sorting them, so that the tests
// below can see the analyser's own order.
std::vector<std::string> usages(const FileAnalysis& record) {
    std::vector<std::string> out;
    for (const auto& usage : record.symbol_usages) out.push_back(usage.name + " " + std::to_string(usage.line));
    return out;
}

TEST(SwiftCodePart, Table) {
    struct Case {
        const char* line;
        const char* code;
    };
    // Only double quotes protect a `//`, and an escaped quote does not end the string. Single
    // quotes do not delimit strings in Swift, so `'//'` is cut after its first quote. One slash
    // alone is code, also at the end of a line where no next character exists. Block comments are
    // left in place.
    const Case cases[] = {
        {"let a = 1 // note", "let a = 1 "},
        {"let url = \"https://x.org\" // c", "let url = \"https://x.org\" "},
        {"let s = \"a\\\"//b\" // c", "let s = \"a\\\"//b\" "},
        {"// whole", ""},
        {"/", "/"},
        {"a/", "a/"},
        {"let c = '//'", "let c = '"},
        {"/* block */ let x", "/* block */ let x"},
    };
    for (const Case& c : cases) EXPECT_EQ(swift_code_part(c.line), c.code) << c.line;
}

TEST(SwiftImports, FirstAppearanceWithLine) {
    const FileAnalysis record = analyze_swift_file("// header\n\nimport Foundation\nimport Foundation\n", "A.swift");
    ASSERT_EQ(record.imports.size(), 1u);
    const snapshot::ImportEntry& entry = record.imports[0];
    EXPECT_EQ(entry.source, "Foundation");
    EXPECT_EQ(entry.source_raw, "Foundation");
    EXPECT_EQ(entry.line, 3u);
    EXPECT_EQ(entry.kind, snapshot::ImportKind::Static);
    EXPECT_EQ(entry.resolution, snapshot::ImportResolution::Unknown);
    EXPECT_TRUE(entry.is_bare);
    EXPECT_TRUE(entry.raw_path.empty());
}

TEST(SwiftImports, Table) {
    struct Case {
        const char* text;
        std::vector<std::string> imports;
    };
    // `@testable` and a kind word such as `struct` are passed over, while the dotted path after
    // them is kept whole. The last case makes sure that `import` is matched as a word and not as
    // the start of `important`.
    const Case cases[] = {
        {"@testable import MyApp\n", {"MyApp 1"}},
        {"import struct Foundation.Date\n", {"Foundation.Date 1"}},
        {"import UIKit // the views\n", {"UIKit 1"}},
        {"// import Hidden\n", {}},
        {"  import   Combine\n", {"Combine 1"}},
        {"import .Relative\n", {".Relative 1"}},
        {"let important = 1\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(imports(analyze_swift_file(c.text, "a.swift")), c.imports) << c.text;
    // A leading dot is what makes a module name not bare.
    EXPECT_FALSE(analyze_swift_file("import .Relative\n", "a.swift").imports.at(0).is_bare);
}

TEST(SwiftDeclarations, Table) {
    struct Case {
        const char* text;
        std::vector<std::string> exports;
    };
    const Case cases[] = {
        {"public final class ViewModel: ObservableObject {\n", {"ViewModel class 1"}},
        {"private func refresh()\n", {"refresh func 1"}},
        {"class func make() -> Self\n", {"make func 1"}},
        {"static let shared = Store()\n", {"shared let 1"}},
        {"extension String {\n", {"String extension 1"}},
        {"@objc(doThing:) func doThing() {}\n", {"doThing func 1"}},
        {"@objc dynamic var x = 1\n", {}},
        {"@MainActor final class Store {}\n", {}},
        {"    var local = 0\n", {"local var 1"}},
        {"struct P {}\nstruct P {}\nextension P {}\n", {"P struct 1", "P extension 3"}},
        {"// class Hidden\n", {}},
        {"protocol Shape {}\nenum Kind {}\n", {"Shape protocol 1", "Kind enum 2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(export_lines(analyze_swift_file(c.text, "a.swift")), c.exports) << c.text;
}

// `total` and `s` are missing because the text declares them, `let`, `String` and `self` because
// they are Swift words, and `_hidden` because of its leading underscore.
TEST(SwiftUsages, SkipsDeclaredNamesAndSwiftWords) {
    const FileAnalysis record =
        analyze_swift_file("let total = price * count\nlet s: String = self.name + _hidden\n", "a.swift");
    EXPECT_EQ(usages(record), (std::vector<std::string>{"count 1", "name 2", "price 1"}));
    ASSERT_FALSE(record.symbol_usages.empty());
    EXPECT_EQ(record.symbol_usages[0].context, "let total = price * count");
}

TEST(SwiftUsages, SortedByNameThenLineWithoutRepeats) {
    const FileAnalysis record =
        analyze_swift_file("  b(a, a) // a comment word\n\n\"text b\"\nb()\n", "a.swift");
    EXPECT_EQ(usages(record), (std::vector<std::string>{"a 1", "b 1", "b 3", "b 4", "text 3"}));
    EXPECT_EQ(record.symbol_usages[0].context, "b(a, a)");
}

TEST(SwiftUsages, LongLineContextIsBounded) {
    const FileAnalysis record = analyze_swift_file("use(" + std::string(300, 'x') + ")\n", "a.swift");
    ASSERT_FALSE(record.symbol_usages.empty());
    const std::string& context = record.symbol_usages[0].context;
    // The bound applies to the text before the mark, so the stored context may be longer than
    // max_context_bytes by the mark's size.
    EXPECT_LE(context.size(), max_context_bytes + context_cut_mark.size());
    EXPECT_TRUE(context.ends_with(context_cut_mark));
}

TEST(SwiftUsages, CapKeepsDiscoveryOrderAndStopsTheFile) {
    std::string text;
    for (int i = 0; i < 800; ++i) text += "z y\n";  // 1600 usages
    const FileAnalysis record = analyze_swift_file(text, "a.swift");
    ASSERT_EQ(record.symbol_usages.size(), swift_usage_cap);
    EXPECT_EQ(record.symbol_usages[0].name, "z");
    EXPECT_EQ(record.symbol_usages[1].name, "y");
    EXPECT_EQ(record.symbol_usages[2].line, 2u);

    // 750 lines of two names fill the list without exceeding it, so the sort must still run. Both
    // loop counts are chosen around a cap of 1500 and have to change together with
    // swift_usage_cap.
    std::string at_cap;
    for (int i = 0; i < 750; ++i) at_cap += "z y\n";  // exactly 1500: sorted
    const FileAnalysis sorted = analyze_swift_file(at_cap, "a.swift");
    ASSERT_EQ(sorted.symbol_usages.size(), 1500u);
    EXPECT_EQ(sorted.symbol_usages[0].name, "y");
}

}  // namespace
}  // namespace corv::lang::swift
