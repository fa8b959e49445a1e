/*
 * Turns the text of one Zig file into an analysis record by walking its lines three times: for
 * imports, then for public declarations, then for named tests. Each pass appends to the record
 * made at the start, so among the exports the tests follow the declarations whatever their lines.
 * Imports and declarations are matched on the line with its comment cut off, tests on the whole
 * line.
 */
#include "lang/zig/analyze_zig_file.h"

#include <array>
#include <optional>
#include <utility>

#include "snapshot/new_file_analysis.h"
#include "common/text/lines.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "lang/plain_records.h"
#include "lang/zig/patterns.h"

namespace corv::lang::zig {

namespace {

// Modules the compiler itself provides.
constexpr std::array<std::string_view, 4> kBuiltinModules = {"std", "root", "builtin", "@import"};

// The line before a "//" that lies outside double quotes.
std::string_view without_comment(std::string_view line) {
    bool in_string = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        // The character after a backslash is skipped, so the escaped quote in "a\"//b" does not
        // end the string and the slashes after it stay part of the line.
        if (c == '\\') {
            ++at;
        } else if (c == '"') {
            in_string = !in_string;
        } else if (c == '/' && !in_string && at + 1 < line.size() && line[at + 1] == '/') {
            return line.substr(0, at);
        }
    }
    return line;
}

void add_imports(std::vector<snapshot::ImportEntry>& imports, std::string_view line, std::uint64_t number) {
    for (const regex::Captures& import : zig_import().captures_all(without_comment(line))) {
        std::string_view target = text::trim(import.str(1));
        // A repeated target is dropped, so the entry keeps the line of the first import.
        if (target.empty() || has_import(imports, target)) continue;
        snapshot::ImportEntry entry = plain_import(target, number);
        if (text::is_one_of(target, kBuiltinModules)) entry.resolution = snapshot::ImportResolution::Stdlib;
        imports.push_back(std::move(entry));
    }
}

std::string_view kind_of(std::string_view keyword) {
    if (keyword == "fn") return "function";
    return keyword;  // "const" and "var" name themselves
}

void add_declaration(std::vector<snapshot::ExportSymbol>& exports, std::string_view line, std::uint64_t number) {
    // The pattern is anchored to the line's start, so a line gives at most one declaration: `pub
    // fn add(` gives "add" with the kind "function".
    if (std::optional<regex::Captures> declaration = zig_pub_decl().captures(without_comment(line))) {
        add_export_once(exports, declaration->str(2), kind_of(declaration->str(1)), number);
    }
}

}  // namespace

snapshot::FileAnalysis analyze_zig_file(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) { add_imports(record.imports, line, number); });
    text::for_each_line(text,
                        [&](std::string_view line, std::uint64_t number) { add_declaration(record.exports, line, number); });
    std::size_t tests = 0;
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        // The uncut line will do here: the pattern allows only white space before `test`, so a
        // commented-out test cannot match.
        if (!zig_test_decl().is_match(line)) return;
        snapshot::ExportSymbol test;
        // The test's own name is not kept; tests are numbered from 0 in file order, the first
        // being "test#0".
        test.name = "test#" + std::to_string(tests++);
        test.kind = "test";
        test.export_type = "named";
        test.line = number;
        record.exports.push_back(std::move(test));
    });
    return record;
}

}  // namespace corv::lang::zig
