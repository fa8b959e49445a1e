#include "lang/go/analyze_go_file.h"

#include <utility>
#include <vector>

#include "common/text/split.h"
#include "lang/go/go_exports.h"
#include "lang/go/go_imports.h"
#include "lang/go/go_local_symbols.h"
#include "lang/go/go_masking.h"
#include "lang/identifier_uses.h"
#include "snapshot/new_file_analysis.h"

namespace corv::lang::go {
namespace {

const WordSet& go_words() {
    static const WordSet words{"break",  "case",   "chan",   "const",  "continue",    "default", "defer", "else",
                               "fallthrough", "for", "func", "go",     "goto",        "if",      "import", "interface",
                               "map",    "package", "range", "return", "select",      "struct",  "switch", "type",
                               "var",    "true",   "false",  "nil",    "iota"};
    return words;
}

}  // namespace

snapshot::FileAnalysis analyze_go_file(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    const std::vector<std::string_view> lines = text::split_lines(text);
    record.imports = collect_go_imports(lines);
    record.exports = collect_go_exports(lines);
    record.local_symbols = collect_go_local_symbols(lines);
    // Only the code's own names: words of comments and strings would make
    // a file seem to use the package's other files.
    record.local_uses = identifier_uses(mask_go_comments_and_literals(text), go_words());
    // A main function below the first line appends "main" once more, even
    // when the identifier pass already listed it: the record keeps that shape.
    if (text.find("\nfunc main(") != std::string_view::npos) record.local_uses.emplace_back("main");
    return record;
}

}  // namespace corv::lang::go
