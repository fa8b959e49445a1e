/*
 * Builds the record of one Dart file from separate passes. The text is split once, and the
 * directive and declaration passes both walk those lines, while the identifier pass reads the text
 * itself. Each pass fills its own fields of the record, so none depends on another's result.
 */
#include "lang/dart/analyze_dart_file.h"

#include <utility>
#include <vector>

#include "common/text/split.h"
#include "lang/dart/dart_declarations.h"
#include "lang/dart/dart_directives.h"
#include "lang/identifier_uses.h"
#include "snapshot/new_file_analysis.h"

namespace corv::lang::dart {
namespace {

// A function-local static, so the set is built once, on first call, and its initialisation is
// thread-safe.
const WordSet& dart_words() {
    static const WordSet words{
        "abstract", "as",       "assert",   "async",    "await",     "break",   "case",    "catch",  "class",
        "const",    "continue", "covariant", "default", "deferred",  "do",      "dynamic", "else",   "enum",
        "export",   "extends",  "extension", "external", "factory",  "false",   "final",   "finally", "for",
        "Function", "get",      "hide",     "if",       "implements", "import", "in",      "interface", "is",
        "late",     "library",  "mixin",    "new",      "null",      "on",      "operator", "part",  "rethrow",
        "return",   "set",      "show",     "static",   "super",     "switch",  "sync",    "this",   "throw",
        "true",     "try",      "typedef",  "var",      "void",      "while",   "with",    "yield"};
    return words;
}

}  // namespace

snapshot::FileAnalysis analyze_dart_file(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    const std::vector<std::string_view> lines = text::split_lines(text);
    DartDirectives directives = collect_dart_directives(lines);
    record.imports = std::move(directives.imports);
    record.reexports = std::move(directives.reexports);
    record.exports = collect_dart_declarations(lines);
    // The word pass gets the unmasked text, so comments and string contents reach it too.
    record.local_uses = identifier_uses(text, dart_words());
    return record;
}

}  // namespace corv::lang::dart
