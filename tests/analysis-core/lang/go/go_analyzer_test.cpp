// The Go analyser: import lines and blocks, exported declarations with their
// lines, and the identifier list, including the known oddities of the line
// reader (a one-line import block stays open, "main" listed twice).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/go/analyze_go_file.h"
#include "lang/go/go_exports.h"
#include "lang/go/go_imports.h"
#include "tests/analysis-core/lang/record_lists.h"

namespace corv::lang::go {
namespace {

using snapshot::FileAnalysis;
using corv::testing::import_sources;
using corv::testing::export_lines;

// Checks the Go analyser, which reads imports and declarations line by line, mostly by running
// `analyze_go_file` on short texts and comparing lists. The import tables cover single lines and
// blocks, the export tables cover functions, types, constants and variables with their line
// numbers, and the last tests cover the identifiers in use. Two helpers, for import paths and for
// declared names, are also called directly.
TEST(GoImports, SingleLineImportIsBareStaticAndUnresolved) {
    const FileAnalysis record = analyze_go_file("package main\n\nimport \"fmt\"\n", "main.go");
    ASSERT_EQ(record.imports.size(), 1u);
    const snapshot::ImportEntry& entry = record.imports[0];
    EXPECT_EQ(entry.source, "fmt");
    EXPECT_EQ(entry.source_raw, "fmt");
    EXPECT_EQ(entry.kind, snapshot::ImportKind::Static);
    EXPECT_EQ(entry.resolution, snapshot::ImportResolution::Unknown);
    EXPECT_TRUE(entry.is_bare);
    // An import carries no line number, unlike an export.
    EXPECT_FALSE(entry.line.has_value());
    EXPECT_FALSE(entry.resolved_path.has_value());
    EXPECT_TRUE(entry.raw_path.empty());
    EXPECT_EQ(record.path, "main.go");
    EXPECT_EQ(record.kind, "code");
}

TEST(GoImports, Table) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> imports;
    };
    // A path is listed once: in the first row, `fmt` appears in the block and again after it, yet
    // gives one entry. Aliases, `_` and `.` are dropped and only the path is kept. A quoted path
    // inside a commented line of a block is still read, while a path of blanks alone is skipped.
    const Case cases[] = {
        {"block_forms",
         "import (\n\t\"fmt\"\n\tstr \"strings\"\n\t_ \"embed\"\n\t`net/http`\n)\nimport \"fmt\"\n",
         {"fmt", "strings", "embed", "net/http"}},
        {"no_space_block", "import(\n\"os\"\n)\n", {"os"}},
        {"repeated_keyword", "import import \"x\"\n", {"x"}},
        {"dot_import_single_line", "import . \"math\"\n", {"math"}},
        {"commented_line_in_block_is_read", "import (\n// \"old\"\n\"new\"\n)\n", {"old", "new"}},
        {"empty_path_is_skipped", "import (\n\" \"\n\"a\"\n)\n", {"a"}},
        {"unclosed_quote", "import \"fmt\n", {}},
        // The block opened on a line is not read on that line and stays open:
        // later quoted words count until a line starts with ")".
        {"one_line_block_stays_open",
         "import ( \"fmt\" )\nfunc main() {\n\tprintln(\"hello\")\n}\n)\nvar s = \"late\"\n",
         {"hello"}},
        {"indented_import_is_trimmed", "  import \"os\"\r\n", {"os"}},
    };
    for (const Case& c : cases) EXPECT_EQ(import_sources(analyze_go_file(c.text, "a.go")), c.imports) << c.name;
}

TEST(GoImports, RelativePathIsNotBare) {
    // Both a path starting with `./` and one starting with `/` count as not bare.
    const FileAnalysis record = analyze_go_file("import \"./local\"\nimport \"/abs\"\n", "a.go");
    ASSERT_EQ(record.imports.size(), 2u);
    EXPECT_FALSE(record.imports[0].is_bare);
    EXPECT_FALSE(record.imports[1].is_bare);
}

TEST(GoImports, ExtractPath) {
    // Blanks inside the quotes are trimmed, and text around them is ignored.
    EXPECT_EQ(extract_go_import_path("alias \" x \" y"), "x");
    // Backquotes also delimit a path, and a double quote between them is part of it.
    EXPECT_EQ(extract_go_import_path("`a\"b`"), "a\"b");
    EXPECT_FALSE(extract_go_import_path("none"));
    // An empty path gives no result, which is why the table can skip such lines.
    EXPECT_FALSE(extract_go_import_path("\"\""));
}

TEST(GoExports, Table) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> exports;
    };
    const Case cases[] = {
        {"functions", "func Run() {}\nfunc run() {}\nfunc  Spaced(x int) {}\n", {"Run function 1", "Spaced function 3"}},
        {"method", "func (s *Server) Start() error {\n", {"Start method 1"}},
        {"unclosed_receiver", "func (s *Server Start() {\n", {}},
        {"generic_name_keeps_bracket", "func Map[T any](xs []T) []T {\n", {"Map[T function 1"}},
        {"non_ascii_capital_is_not_exported", "func Über() {}\n", {}},
        {"types", "type Handler interface {\ntype (\n\tInner struct{}\n)\ntype small int\n", {"Handler type 1"}},
        {"const_block",
         "const (\n\tAlpha = iota\n\tbeta\n\tGamma, Delta = 1, 2\n)\nconst After = 3\n",
         {"Alpha const 2", "Gamma const 4", "Delta const 4", "After const 6"}},
        {"var_block", "var (\n\tName string\n\tx = 1\n)\n", {"Name string var 2"}},
        {"single_specs", "var Version = \"1\"\nconst Limit int = 5\nvar a, B = 1, 2\n",
         {"Version var 1", "Limit int const 2", "B var 3"}},
        {"indented_spec_outside_block", "\tVersion = 2\n", {}},
        {"indented_func_in_body", "func f() {\n\tfunc Exported() {}\n}\n", {"Exported function 2"}},
        {"func_inside_const_block_keeps_block_open", "const (\nfunc Inner() {}\n\tLate = 1\n)\n",
         {"Inner function 2", "Late const 3"}},
        {"blank_lines_count", "\n\n\n\nfunc Fifth() {}\n", {"Fifth function 5"}},
        {"short_const_line", "var X\n", {"X var 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(export_lines(analyze_go_file(c.text, "a.go")), c.exports) << c.name;
}

TEST(GoExports, SplitDeclNames) {
    // Only the part before "=" is split at commas, and each piece is trimmed.
    EXPECT_EQ(split_go_decl_names(" A , B = 1, 2"), (std::vector<std::string_view>{"A", "B"}));
    EXPECT_EQ(split_go_decl_names("Limit int = 5"), (std::vector<std::string_view>{"Limit int"}));
    // Empty pieces are dropped, so commas alone give no names.
    EXPECT_EQ(split_go_decl_names(", ,"), (std::vector<std::string_view>{}));
}

// Words of comments and literals are no uses.
TEST(GoUses, IdentifiersOnceWithoutGoWordsAndMainTwice) {
    // The escaped quote in the rune literal, the comment over two lines and the raw string over
    // two lines each must end in the right place, or later code would be taken for text.
    const std::string text =
        "package main\n\n// helper talks to Server\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(\"hi there\")\n\tfor "
        "i := range xs { _ = i }\n\t/* old\n\tcode */ r := '\\'' + `raw\nword`\n}\n";
    const FileAnalysis record = analyze_go_file(text, "main.go");
    // The order is that of first use: `main` comes from the package line and `fmt` from the call,
    // since the quoted import is skipped. Go words such as `func` and `range` are left out. The
    // closing `main` is the one name that appears twice.
    EXPECT_EQ(record.local_uses, (std::vector<std::string>{"main", "fmt", "Println", "i", "xs", "_", "r", "main"}));
    // A `main` function alone does not make an entry point in this record.
    EXPECT_TRUE(record.entry_points.empty());
}

TEST(GoUses, MainOnTheFirstLineIsNotAddedAgain) {
    // With `func main` opening the file, the list holds a single `main`, without the extra one at
    // the end seen in the test above.
    EXPECT_EQ(analyze_go_file("func main() {}\n", "a.go").local_uses, std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace corv::lang::go
