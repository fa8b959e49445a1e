/*
 * Checks which files import a document, and which graph edges count as using one of its symbols.
 * edge_uses_symbol reads the edge's label first and, when that is a kind word such as "import" or
 * "reexport", turns to the importer's file record. DocumentImporters selects the edges that lead
 * to the document, adds a line from the importer's record and returns sorted sites without
 * repeats.
 */
#include "language-server/src/snapshot/importer_sites.h"

#include <gtest/gtest.h>

#include <memory>

namespace corv::lsp::snapshot_state {
namespace {

snapshot::ImportSymbol named(std::string name, bool is_default = false) {
    snapshot::ImportSymbol symbol;
    symbol.name = std::move(name);
    symbol.is_default = is_default;
    return symbol;
}

snapshot::FileAnalysis importer(std::vector<snapshot::ImportSymbol> symbols, std::vector<std::string> reexports = {}) {
    snapshot::FileAnalysis file;
    file.path = "src/user.ts";
    snapshot::ImportEntry entry;
    entry.line = 1;
    entry.source = "./lib";
    entry.resolved_path = "src/lib.ts";
    entry.symbols = std::move(symbols);
    file.imports.push_back(std::move(entry));
    for (std::string& name : reexports) {
        snapshot::ExportSymbol exported;
        exported.name = std::move(name);
        exported.kind = "reexport";
        file.exports.push_back(std::move(exported));
    }
    return file;
}

TEST(EdgeUsesSymbol, TheImporterRule) {
    struct Case {
        const char* name;
        std::string label;
        std::optional<snapshot::FileAnalysis> from;
        const char* symbol;
        bool uses;
    };
    // An empty symbol list means different things by label: a plain import then uses no symbol,
    // while a re-export that names nothing counts as a star and uses any symbol. Without the
    // importer's record a re-export proves nothing.
    const Case cases[] = {
        {"label lists the name", "a, useThing", std::nullopt, "useThing", true},
        {"label star", "*", std::nullopt, "useThing", true},
        {"label near miss", "useThings", std::nullopt, "useThing", false},
        {"named import", "import", importer({named("foo")}), "foo", true},
        {"named import of another", "import", importer({named("bar")}), "foo", false},
        {"namespace import", "import", importer({named("*")}), "foo", true},
        {"default import for default", "import", importer({named("Local", true)}), "default", true},
        {"default import for a name", "import", importer({named("Local", true)}), "foo", false},
        {"side-effect import", "import", importer({}), "foo", false},
        {"export star", "reexport", importer({}), "foo", true},
        {"named re-export of it", "reexport", importer({}, {"foo"}), "foo", true},
        {"named re-export of another", "reexport", importer({}, {"bar"}), "foo", false},
        {"re-export without the importer's record", "reexport", std::nullopt, "foo", false},
    };
    for (const Case& c : cases) {
        const snapshot::GraphEdge edge{"src/user.ts", "src/lib.ts", c.label};
        // A case without a record passes a null pointer, which the rule must accept.
        EXPECT_EQ(edge_uses_symbol(edge, c.from ? &*c.from : nullptr, c.symbol), c.uses) << c.name;
    }
}

TEST(DocumentImporters, SortedByPathThenLineEachPairOnce) {
    snapshot::Snapshot snapshot;
    snapshot::FileAnalysis b;
    b.path = "src/b.ts";
    for (const std::uint64_t line : {7U, 3U}) {
        snapshot::ImportEntry entry;
        entry.line = line;
        entry.source = line == 3 ? "./x" : "./lib";
        entry.resolved_path = line == 3 ? "src/x.ts" : "src/lib.ts";
        b.imports.push_back(entry);
    }
    snapshot.files = {b};
    // The repeated b.ts edge gives one site, and "./src/lib.ts" still matches. "src/other.ts" is
    // another file, and "lib.ts" fails because a document below the root needs its whole relative
    // path, so c.ts is not listed.
    snapshot.edges = {{"src/z.ts", "src/lib.ts", "import"}, {"src/b.ts", "src/lib.ts", "import"},
                      {"src/b.ts", "src/lib.ts", "import"}, {"src/a.ts", "./src/lib.ts", "import"},
                      {"src/a.ts", "src/other.ts", "import"}, {"src/c.ts", "lib.ts", "import"}};
    const auto loaded = editor_snapshot(std::make_shared<const snapshot::Snapshot>(snapshot), "/w/p");
    const DocumentImporters importers(loaded, DocumentMatch("/w/p/src/lib.ts", loaded.root));
    const std::vector<ImporterSite> expected = {{"src/a.ts", 0}, {"src/b.ts", 7}, {"src/z.ts", 0}};
    EXPECT_EQ(importers.sites(std::nullopt), expected);
    EXPECT_TRUE(importers.sites("foo").empty());  // kind labels and no symbol lists
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
