// Dead parrots: the evidence that keeps a never-imported export alive (names
// used anywhere, entry files, dunder names, components and hooks, traits and
// re-exports, dynamic imports by module suffix) and the report's order and
// totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/twins/dead_parrots.h"
#include "findings/twins/export_index.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::FileAnalysis;

FileAnalysis file(std::string path, std::vector<std::pair<std::string, std::string>> exports) {
    FileAnalysis record;
    record.path = std::move(path);
    record.language = "ts";
    for (auto& [name, kind] : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        symbol.kind = std::move(kind);
        symbol.line = 3;
        record.exports.push_back(std::move(symbol));
    }
    return record;
}

std::vector<std::string> parrots_of(const std::vector<FileAnalysis>& files) {
    std::vector<std::string> found;
    for (const DeadParrot& parrot : find_symbol_dead_parrots(files, false).dead_parrots) {
        found.push_back(parrot.file_path + ":" + parrot.name);
    }
    return found;
}

struct ExemptionCase {
    std::string name;
    std::string path;
    std::string symbol;
    std::string kind;
    bool dead;
};

class DeadParrotExemptions : public ::testing::TestWithParam<ExemptionCase> {};

TEST_P(DeadParrotExemptions, DecideByPathNameAndKind) {
    const ExemptionCase& c = GetParam();
    EXPECT_EQ(parrots_of({file(c.path, {{c.symbol, c.kind}})}).size(), c.dead ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadParrotExemptions,
    ::testing::Values(ExemptionCase{"plain_export", "src/util.ts", "formatDate", "function", true},
                      ExemptionCase{"pages_file_reported", "src/pages/settings.tsx", "Settings", "function", true},
                      ExemptionCase{"app_page_entry", "src/app/page.tsx", "Page", "function", false},
                      ExemptionCase{"bare_lib_rs", "lib.rs", "thing", "fn", false},
                      ExemptionCase{"nested_main_rs", "src/bin/main.rs", "thing", "fn", false},
                      ExemptionCase{"main_rs_suffix_only", "src/domain.rs", "thing", "fn", true},
                      ExemptionCase{"index_in_folder", "src/index.ts", "thing", "function", false},
                      ExemptionCase{"index_at_top_level", "index.ts", "thing", "function", true},
                      ExemptionCase{"index_suffix_only", "src/myindex.ts", "thing", "function", true},
                      ExemptionCase{"init_py", "pkg/__init__.py", "thing", "def", false},
                      ExemptionCase{"go_cmd", "tools/cmd/serve/main2.go", "Run", "func", false},
                      ExemptionCase{"bootstrap_name", "src/AppBootstrap.ts", "boot", "function", false},
                      ExemptionCase{"app_shell_dir", "src/app-shell/x.ts", "x", "function", false},
                      ExemptionCase{"dunder", "pkg/a.py", "__version__", "const", false},
                      ExemptionCase{"private_not_dunder", "pkg/a.py", "_private", "const", true},
                      ExemptionCase{"component_default", "src/Button.tsx", "Button", "default", false},
                      ExemptionCase{"unicode_upper_default", "src/b.tsx", "\xC3\x89tat", "default", false},
                      ExemptionCase{"lower_default", "src/f.ts", "formatDate", "default", true},
                      ExemptionCase{"hook", "src/theme.ts", "useTheme", "function", false},
                      ExemptionCase{"not_a_hook", "src/user.ts", "user", "function", true},
                      ExemptionCase{"use_alone", "src/use.ts", "use", "function", true},
                      ExemptionCase{"mixin_class", "src/m.ts", "LogMixin", "class", false},
                      ExemptionCase{"trait", "src/t.rs", "Draw", "trait", false},
                      ExemptionCase{"reexport", "src/r.ts", "Thing", "reexport", false}),
    [](const auto& info) { return info.param.name; });

TEST(DeadParrots, NamesUsedAnywhereKeepExportsAlive) {
    FileAnalysis a = file("src/a.ts", {{"localOnly", "function"}, {"imported", "function"}, {"handler", "function"},
                                       {"default", "default"}});
    a.local_uses = {"localOnly"};
    FileAnalysis b = file("src/b.ts", {{"imported", "const"}});
    b.imports.push_back(snapshot::ImportEntry{});
    b.imports.back().source = "./elsewhere";  // the name counts wherever it points
    b.imports.back().symbols = {{"imported", std::nullopt, false}, {"x", std::nullopt, true}};
    FileAnalysis rust = file("src-tauri/src/cmd.rs", {});
    rust.tauri_registered_handlers = {"handler"};
    // The default export is kept alive by any default import.
    EXPECT_EQ(parrots_of({a, b, rust}), std::vector<std::string>{});
}

TEST(DeadParrots, DynamicImportsExemptFilesWhoseModuleEndsWithTheSpecifier) {
    FileAnalysis view = file("src/views/Report.tsx", {{"ReportView", "function"}});
    FileAnalysis other = file("src/views/Other.tsx", {{"OtherView", "function"}});
    FileAnalysis lazy = file("src/routes.ts", {});
    lazy.dynamic_imports = {"./views/Report"};
    EXPECT_EQ(parrots_of({view, other, lazy}), std::vector<std::string>{"src/views/Other.tsx:OtherView"});

    // "./" or "@" alone names no file.
    lazy.dynamic_imports = {"./", "@"};
    EXPECT_EQ(parrots_of({view, other, lazy}).size(), 2u);

    FileAnalysis import_call = file("src/main2.ts", {});
    import_call.imports.push_back(snapshot::ImportEntry{});
    import_call.imports.back().kind = snapshot::ImportKind::Dynamic;
    import_call.imports.back().source = "./views/Other";
    import_call.imports.back().resolved_path = "src/views/Other.tsx";
    EXPECT_EQ(parrots_of({view, other, import_call}), std::vector<std::string>{"src/views/Report.tsx:ReportView"});
}

TEST(DeadParrots, SortedByFileThenNameWithTotals) {
    const std::vector<FileAnalysis> files = {file("src/b.ts", {{"zeta", "function"}, {"alpha", "function"}}),
                                             file("src/a.ts", {{"mid", "function"}}),
                                             file("src/a.test.ts", {{"inTest", "function"}})};
    const DeadParrotReport report = find_symbol_dead_parrots(files, false);
    EXPECT_EQ(parrots_of(files), (std::vector<std::string>{"src/a.ts:mid", "src/b.ts:alpha", "src/b.ts:zeta"}));
    EXPECT_EQ(report.total_symbols, 3u);
    EXPECT_EQ(report.total_files, 3u);
    EXPECT_EQ(report.dead_parrots.front().line, 3u);
    EXPECT_EQ(find_symbol_dead_parrots(files, true).dead_parrots.size(), 4u);
    EXPECT_EQ(find_symbol_dead_parrots({}, false).total_symbols, 0u);
    const DeadParrotEvidence evidence = gather_dead_parrot_evidence(files);
    EXPECT_EQ(count_symbol_dead_parrots(index_exports_by_symbol(files, false), evidence), 3u);
    EXPECT_EQ(count_symbol_dead_parrots(index_exports_by_symbol(files, true), evidence), 4u);
}

// The tally gathers the evidence on one thread and moves it out; its names
// are its own, so they outlive both the move and the records.
TEST(DeadParrots, EvidenceKeepsItsNamesPastAMoveAndTheRecords) {
    DeadParrotEvidence evidence;
    {
        std::vector<FileAnalysis> files = {file("src/a.ts", {})};
        files[0].local_uses = {"h", "aLongLocalHelperName"};
        snapshot::ImportEntry import;
        import.source = "./b";
        import.symbols.push_back(snapshot::ImportSymbol{"anImportedNameLongerThanAnyBuffer", std::nullopt, false});
        import.symbols.push_back(snapshot::ImportSymbol{"ignored", std::nullopt, true});
        files[0].imports.push_back(std::move(import));
        evidence = gather_dead_parrot_evidence(files);
    }
    for (const std::string_view used : {"h", "aLongLocalHelperName", "anImportedNameLongerThanAnyBuffer", "default"}) {
        EXPECT_TRUE(evidence.used_names.find(used).has_value()) << used;
    }
    EXPECT_FALSE(evidence.used_names.find("ignored").has_value());
}

}  // namespace
}  // namespace corv::analyzer::findings
