// Dead parrots: the dead exports of the dead-export pass with their kinds,
// what keeps a never-imported export alive (names used anywhere, dynamic
// imports), and the report's order and totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_exports.h"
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

// Returns "path:name" labels in report order with test files left out, so comparing the result
// also checks the sorting.
std::vector<std::string> parrots_of(const std::vector<FileAnalysis>& files) {
    std::vector<std::string> found;
    // Looping over a data member of the returned report keeps the whole temporary alive for the
    // loop. Through an accessor returning a reference, that would not hold before C++23.
    for (const DeadParrot& parrot : find_symbol_dead_parrots(files, false).dead_parrots) {
        found.push_back(parrot.file_path + ":" + parrot.name);
    }
    return found;
}

// The dead parrots are the dead-export pass's list, shown with each
// export's kind: the same exports `corv dead` lists.
TEST(DeadParrots, AreTheDeadExportsWithTheirKinds) {
    const std::vector<FileAnalysis> files = {file("src/b.ts", {{"zeta", "function"}, {"Alpha", "class"}}),
                                             file("src/a.ts", {{"mid", "const"}}), file("src/index.ts", {{"x", "function"}})};
    std::vector<std::string> dead;
    for (const DeadExport& record : find_dead_exports(files, false, std::nullopt, {}, {})) {
        dead.push_back(record.file + ":" + record.symbol);
    }
    std::vector<std::string> parrots;
    std::vector<std::string> kinds;
    for (const DeadParrot& parrot : find_symbol_dead_parrots(files, false).dead_parrots) {
        parrots.push_back(parrot.file_path + ":" + parrot.name);
        kinds.push_back(parrot.kind);
    }
    // The two passes need not agree on order, so the dead exports are sorted by their
    // "file:symbol" label first. The order is by bytes, which puts "Alpha" before "zeta".
    std::vector<std::string> sorted_dead = dead;
    std::sort(sorted_dead.begin(), sorted_dead.end());
    EXPECT_EQ(parrots, sorted_dead);
    EXPECT_EQ(parrots, (std::vector<std::string>{"src/a.ts:mid", "src/b.ts:Alpha", "src/b.ts:zeta", "src/index.ts:x"}));
    // Kinds were collected in step with the parrots, so each position here belongs to the same
    // position in the list above.
    EXPECT_EQ(kinds, (std::vector<std::string>{"const", "class", "function", "function"}));
}

// The exports of a.ts are each kept alive in a different way: a local use, an import by name, a
// registered Tauri handler and a default import. Taking one of these away should bring back
// exactly the export that relied on it.
TEST(DeadParrots, NamesUsedAnywhereKeepExportsAlive) {
    FileAnalysis a = file("src/a.ts", {{"localOnly", "function"}, {"imported", "function"}, {"handler", "function"},
                                       {"default", "default"}});
    a.local_uses = {"localOnly"};
    // This file both exports and imports the name "imported", so its own export is kept alive
    // along with the one in a.ts.
    FileAnalysis b = file("src/b.ts", {{"imported", "const"}});
    b.imports.push_back(snapshot::ImportEntry{});
    b.imports.back().source = "./elsewhere";  // the name counts wherever it points
    // The last field marks a default import. There "x" is just the local name, and what it keeps
    // alive is the export called "default".
    b.imports.back().symbols = {{"imported", std::nullopt, false}, {"x", std::nullopt, true}};
    FileAnalysis rust = file("src-tauri/src/cmd.rs", {});
    rust.tauri_registered_handlers = {"handler"};
    // The default export is kept alive by any default import.
    EXPECT_EQ(parrots_of({a, b, rust}), std::vector<std::string>{});
}

// "./views/Report" without its leading "./" is the end of "src/views/Report", the module path
// without extension, so that file is exempt while Other.tsx is not.
TEST(DeadParrots, DynamicImportsExemptFilesWhoseModuleEndsWithTheSpecifier) {
    FileAnalysis view = file("src/views/Report.tsx", {{"ReportView", "function"}});
    FileAnalysis other = file("src/views/Other.tsx", {{"OtherView", "function"}});
    FileAnalysis lazy = file("src/routes.ts", {});
    lazy.dynamic_imports = {"./views/Report"};
    EXPECT_EQ(parrots_of({view, other, lazy}), std::vector<std::string>{"src/views/Other.tsx:OtherView"});

    // "./" or "@" alone names no file.
    lazy.dynamic_imports = {"./", "@"};
    // Once the prefix is gone nothing remains of these specifiers. An empty suffix would fit any
    // path and hide both views, so both must come back.
    EXPECT_EQ(parrots_of({view, other, lazy}).size(), 2u);

    // A dynamic import may also arrive as an import entry of that kind with a resolved path. It
    // exempts the target file although the entry names no symbols.
    FileAnalysis import_call = file("src/main2.ts", {});
    import_call.imports.push_back(snapshot::ImportEntry{});
    import_call.imports.back().kind = snapshot::ImportKind::Dynamic;
    import_call.imports.back().source = "./views/Other";
    import_call.imports.back().resolved_path = "src/views/Other.tsx";
    EXPECT_EQ(parrots_of({view, other, import_call}), std::vector<std::string>{"src/views/Report.tsx:ReportView"});
}

TEST(DeadParrots, SortedByFileThenNameWithTotals) {
    // Files and names are given out of order, so the sorted result cannot come from input order.
    std::vector<FileAnalysis> files = {file("src/b.ts", {{"zeta", "function"}, {"alpha", "function"}}),
                                             file("src/a.ts", {{"mid", "function"}}),
                                             file("src/a.test.ts", {{"inTest", "function"}})};
    files[2].is_test = true;  // as the scan marks it
    const DeadParrotReport report = find_symbol_dead_parrots(files, false);
    EXPECT_EQ(parrots_of(files), (std::vector<std::string>{"src/a.ts:mid", "src/b.ts:alpha", "src/b.ts:zeta"}));
    // The totals count differently: the symbol in the test file is left out, giving 3 of 4, but
    // the file itself is still among the 3 files.
    EXPECT_EQ(report.total_symbols, 3u);
    EXPECT_EQ(report.total_files, 3u);
    EXPECT_EQ(report.dead_parrots.front().line, 3u);
    // With tests included, inTest joins the three others.
    EXPECT_EQ(find_symbol_dead_parrots(files, true).dead_parrots.size(), 4u);
    EXPECT_EQ(find_symbol_dead_parrots({}, false).total_symbols, 0u);
}

}  // namespace
}  // namespace corv::analyzer::findings
