/*
 * Splits the text into lines, strips the comments in place and runs three passes over that one
 * vector. A line's number is its index plus one, so no element may be dropped between passes.
 */
#include "lang/swift/analyze_swift_file.h"

#include <utility>
#include <vector>

#include "common/text/split.h"
#include "lang/swift/swift_code_part.h"
#include "lang/swift/swift_declarations.h"
#include "lang/swift/swift_usages.h"
#include "snapshot/new_file_analysis.h"

namespace corv::lang::swift {

snapshot::FileAnalysis analyze_swift_file(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    std::vector<std::string_view> code_parts = text::split_lines(text);
    for (std::string_view& line : code_parts) line = swift_code_part(line);
    record.imports = collect_swift_imports(code_parts);
    record.exports = collect_swift_declarations(code_parts);
    // Runs last because it leaves out the names found in `exports`.
    record.symbol_usages = collect_swift_usages(code_parts, record.exports);
    return record;
}

}  // namespace corv::lang::swift
