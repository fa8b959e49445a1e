// where-symbol over constructed records (plain and qualified names, order,
// duplicates) and who-imports over constructed graphs (barrels, index files,
// symbols, stems, the 51-target cap).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Builds small snapshots and checks two lookups on them: where a name is declared, and which files
// import a target. The importer lookup has two forms, one that scans the snapshot for each target
// and one that goes through a prebuilt ImporterIndex. Most importer tests use the scan as the
// reference and require the index to give equal results. Repeated rounds over one index also show
// that answers it has already worked out do not change later ones.
snapshot::ExportSymbol exported(std::string name, std::string kind, std::uint64_t line) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.line = line;
    return symbol;
}

// Each method built here is named "run", so cases tell them apart by qualifier, trait and line.
snapshot::ImplMethod method(std::string qualifier, std::optional<std::string> trait, std::uint64_t line) {
    snapshot::ImplMethod method;
    method.name = "run";
    method.qualifier = std::move(qualifier);
    method.trait_qualifier = std::move(trait);
    method.line = line;
    return method;
}

std::vector<snapshot::FileAnalysis> declaring_files() {
    snapshot::FileAnalysis api = new_file_analysis("src/api.rs");
    api.exports.push_back(exported("run", "function", 9));
    api.local_symbols.push_back({.name = "run", .kind = "function", .line = 9, .context = ""});
    api.local_symbols.push_back({.name = "run", .kind = "function", .line = 9, .context = ""});
    api.impl_methods.push_back(method("Server", std::nullopt, 20));
    api.impl_methods.push_back(method("Client", "Runner", 30));
    snapshot::FileAnalysis app = new_file_analysis("src/app.ts");
    app.exports.push_back(exported("run", "const", 2));
    // An export whose name is literally "Server::run" must not answer the qualified query, which
    // is expected to find impl methods alone.
    app.exports.push_back(exported("Server::run", "const", 4));
    // The files are returned in reverse path order, so the expected lists, with src/api.rs first,
    // pass only if the lookup sorts its results.
    return {app, api};
}

TEST(WhereSymbol, Table) {
    struct Case {
        std::string target;
        std::vector<QueryEntry> expected;
    };
    // Blanks around the name and around "::" are ignored, and case matters. A qualified target
    // with either half empty, such as "::run" or "Server::", finds nothing instead of falling back
    // to the plain name.
    const std::vector<Case> cases = {
        {" run ",
         {{"src/api.rs", 9, "export function run"},
          {"src/api.rs", 9, "local function run"},
          {"src/api.rs", 20, "impl method Server::run"},
          {"src/api.rs", 30, "impl method Client::run (trait Runner)"},
          {"src/app.ts", 2, "export const run"}}},
        {"Server :: run", {{"src/api.rs", 20, "impl method Server::run"}}},
        {"Server::run", {{"src/api.rs", 20, "impl method Server::run"}}},
        {"::run", {}},
        {"Server::", {}},
        {"RUN", {}},
    };
    for (const Case& c : cases) {
        const QueryResult result = resolve_where_symbol(declaring_files(), c.target);
        EXPECT_EQ(result.results, c.expected) << c.target;
        EXPECT_EQ(result.kind, "where-symbol");
    }
    // The result carries the trimmed target, not the text as typed.
    EXPECT_EQ(resolve_where_symbol(declaring_files(), "  run\t").target, "run");
}

// Flattens each entry to "file context" so that a case can list plain strings; order is kept and
// therefore checked too.
std::vector<std::string> importers(const snapshot::Snapshot& snapshot, std::string_view target) {
    std::vector<std::string> files;
    for (const QueryEntry& entry : resolve_query_target(snapshot, target).results) {
        files.push_back(entry.file + " " + entry.context.value_or(""));
    }
    return files;
}

TEST(WhoImports, Table) {
    snapshot::Snapshot snapshot;
    for (const char* path : {"src/a.ts", "src/util/index.tsx", "src/shared.ts", "lib/shared.py"}) {
        snapshot.files.push_back(new_file_analysis(path));
    }
    // The symbol goes to files[0], which is src/a.ts because that path comes first in the loop
    // above. Reordering the paths would make the "alpha" case resolve to another file.
    snapshot.files[0].exports.push_back(exported("alpha", "const", 1));
    // src/b.ts has two edges to src/a.ts, one written with "./", and is listed once with the kind
    // of the first, "dynamic". The re-exporting src/index.ts is not listed itself; its importer
    // src/c.ts is.
    snapshot.edges = {
        {"src/z.ts", "src/a.ts", "import"},       {"src/b.ts", "./src/a.ts", "dynamic"},
        {"src/b.ts", "src/a.ts", "import"},       {"src/index.ts", "src/a.ts", "reexport"},
        {"src/c.ts", "src/index.ts", "import"},   {"app/d.ts", "src/util/index.tsx", "import"},
        {"app/e.ts", "src/util", "import"},       {"app/f.ts", "src/shared.ts", "import"},
        {"app/g.py", "lib/shared.py", "import"},  {"app/h.ts", "xsrc/a.ts", "import"},
    };
    struct Case {
        std::string target;
        std::vector<std::string> expected;
    };
    // xsrc/a.ts matches the bare "a.ts" but not "src/a.ts", since matching goes by whole path
    // segments. A folder and its index file are the same target, so "src/util/" and
    // "src/util/index.tsx" share one answer. "shared" names two files of different extensions and
    // gets the importers of both.
    const std::vector<Case> cases = {
        {"src/a.ts",
         {"src/b.ts imports via dynamic", "src/c.ts imports via import", "src/z.ts imports via import"}},
        {"alpha", {"src/b.ts imports via dynamic", "src/c.ts imports via import", "src/z.ts imports via import"}},
        {"src/util/", {"app/d.ts imports via import", "app/e.ts imports via import"}},
        {"src/util/index.tsx", {"app/d.ts imports via import", "app/e.ts imports via import"}},
        {"shared", {"app/f.ts imports via import", "app/g.py imports via import"}},
        {"a.ts",
         {"app/h.ts imports via import", "src/b.ts imports via dynamic", "src/c.ts imports via import",
          "src/z.ts imports via import"}},
        {"nobody", {}},
        {"  ", {}},
    };
    // One index serves all the cases, so a case also runs against whatever the earlier ones left
    // in it.
    const ImporterIndex index(snapshot);
    for (const Case& c : cases) {
        EXPECT_EQ(importers(snapshot, c.target), c.expected) << c.target;
        // The pack's indexed form answers the same.
        EXPECT_EQ(resolve_query_target(index, c.target), resolve_query_target(snapshot, c.target)) << c.target;
    }
}

TEST(WhoImports, SharedBarrelAnswersMatchThePerTargetQuery) {
    // Folder barrels re-exporting every file of their folder, a barrel of
    // barrels, importers through each level and directly; one index answers
    // every file, folder and barrel in turn, its barrel answers reused.
    snapshot::Snapshot snapshot;
    for (const char* folder : {"src/p0", "src/p1"}) {
        const std::string barrel = std::string(folder) + "/index.ts";
        snapshot.files.push_back(new_file_analysis(barrel));
        snapshot.edges.push_back({"src/index.ts", barrel, "reexport"});
        for (int i = 0; i < 3; ++i) {
            const std::string file = std::string(folder) + "/f" + std::to_string(i) + ".ts";
            snapshot.files.push_back(new_file_analysis(file));
            snapshot.edges.push_back({barrel, file, "reexport"});
            // The name depends on i alone, so use/direct1.ts imports f1.ts in both folders.
            snapshot.edges.push_back({"use/direct" + std::to_string(i) + ".ts", file, "import"});
        }
        // Cutting four characters removes "src/", so "src/p0" gives use/p0.test.ts.
        snapshot.edges.push_back({"use/" + std::string(folder).substr(4) + ".test.ts", barrel, "import"});
        // This edge points at the folder path, not its index file, and must still count as an
        // import of the barrel.
        snapshot.edges.push_back({"use/dir.ts", folder, "import"});
    }
    snapshot.files.push_back(new_file_analysis("src/index.ts"));
    snapshot.edges.push_back({"app/main.ts", "src/index.ts", "import"});
    // app/main.ts now reaches f1.ts both through the barrels and directly. The last check expects
    // "dynamic", so the edge to the file itself wins over the barrel import, although that one
    // comes earlier in the edge list.
    snapshot.edges.push_back({"app/main.ts", "src/p0/f1.ts", "dynamic"});

    const ImporterIndex index(snapshot);
    std::vector<std::string> targets = {"src/p0/", "src"};
    for (const snapshot::FileAnalysis& file : snapshot.files) targets.push_back(file.path);
    // The second round asks the same targets again, when the index has already answered each of
    // them.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& target : targets) {
            const QueryResult shared = resolve_query_target(index, target);
            EXPECT_EQ(shared, resolve_query_target(snapshot, target)) << target;
            std::vector<std::string> files;
            // importer_edges gives positions in snapshot.edges, so the edges must keep their order
            // once the index is built. Comparing the two lists shows that there is one edge for
            // each result entry, in the same order.
            for (std::size_t edge : importer_edges(index, target)) files.push_back(snapshot.edges[edge].from);
            std::vector<std::string> expected;
            for (const QueryEntry& entry : shared.results) expected.push_back(entry.file);
            EXPECT_EQ(files, expected) << target;
        }
    }
    // use/p1.test.ts is absent because it imports the other folder's barrel, which does not
    // re-export this file.
    EXPECT_EQ(importers(snapshot, "src/p0/f1.ts"),
              (std::vector<std::string>{"app/main.ts imports via dynamic", "use/dir.ts imports via import",
                                        "use/direct1.ts imports via import", "use/p0.test.ts imports via import"}));
}

// Graphs that exercise every way a query follows targets.
struct ImportGraph {
    // Printed when a check fails, to tell which graph it was.
    std::string name;
    std::vector<std::string> files;
    std::vector<snapshot::GraphEdge> edges;
    std::vector<std::string> extra_targets;  // asked besides every file
};

// Covers nested barrels, bare names and symbols, suffix matches and a long chain. The paths are
// deliberately written in mixed ways ("./src/p1/", "src/p1", "/src/a.ts"), so both query forms
// have to treat the spellings alike. The chain must stay last, since a test picks it with back().
std::vector<ImportGraph> import_graphs() {
    ImportGraph chain{"chain_of_60_barrels", {}, {}, {"src/f0.ts"}};
    for (int i = 0; i < 60; ++i) {
        const std::string file = "src/f" + std::to_string(i) + ".ts";
        chain.files.push_back(file);
        // Each file re-exports the one before it: f1 re-exports f0, f2 re-exports f1. The last
        // edge starts at src/f60.ts, which has no file record.
        chain.edges.push_back({"src/f" + std::to_string(i + 1) + ".ts", file, "reexport"});
        chain.edges.push_back({"use/u" + std::to_string(i) + ".ts", file, "import"});
    }
    return {
        {"nested_barrels",
         {"src/index.ts", "src/p0/index.ts", "src/p0/a.ts", "src/p1/index.tsx", "src/p1/b.ts"},
         {{"src/index.ts", "./src/p0/index.ts", "reexport"},
          {"src/index.ts", "src/p1/", "reexport"},
          {"src/p0/index.ts", "src/p0/a.ts", "reexport"},
          {"src/p1/index.tsx", "src/p1/b.ts", "reexport"},
          {"app/main.ts", "src/index.ts", "import"},
          {"app/main.ts", "src/p0/a.ts", "dynamic"},
          {"app/side.ts", "src", "import"},
          {"tests/p1.test.ts", "src/p1", "import"},
          {"src/p0/a.ts", "src/p1/b.ts", "import"}},
         {"src/", "./src/p1/", "src/p1/index.tsx"}},
        {"bare_names_and_symbols",
         {"Makefile", "util.ts", "lib/util.ts", "src/named.py"},
         {{"a.ts", "util", "import"},
          {"b.ts", "lib/util.ts", "import"},
          {"c.ts", "util.ts", "import"},
          {"d.py", "src/named.py", "import"},
          {"e.ts", "Makefile", "import"}},
         {"util", "named", "shared_name", "  ", "nobody"}},
        {"suffix_matches",
         {"src/a.ts", "app/src/a.ts", "xsrc/a.ts"},
         {{"u1.ts", "app/src/a.ts", "import"},
          {"u2.ts", "src/a.ts", "import"},
          {"u3.ts", "xsrc/a.ts", "import"},
          {"u2.ts", "./src/a.ts", "dynamic"},
          {"u4.ts", "/src/a.ts", "import"}},
         {"a.ts", "src/a.ts/", "./src/a.ts", "/src/a.ts"}},
        chain,
    };
}

snapshot::Snapshot snapshot_of(const ImportGraph& graph) {
    snapshot::Snapshot snapshot;
    for (const std::string& path : graph.files) {
        snapshot.files.push_back(new_file_analysis(path));
        // Every file exports the same name, so asking for "shared_name" has to gather the
        // importers of all of them.
        snapshot.files.back().exports.push_back(exported("shared_name", "const", 1));
    }
    snapshot.edges = graph.edges;
    return snapshot;
}

TEST(WhoImports, IndexAnswersAsThePerTargetQuery) {
    for (const ImportGraph& graph : import_graphs()) {
        const snapshot::Snapshot snapshot = snapshot_of(graph);
        std::vector<std::string> targets = graph.files;
        targets.insert(targets.end(), graph.extra_targets.begin(), graph.extra_targets.end());
        // Two separate indexes, so that the query for the whole list at once does not profit from
        // what the single queries have already worked out.
        const ImporterIndex asked_one_by_one(snapshot);
        const ImporterIndex asked_at_once(snapshot);
        // One flag for each file number known to the index. Both indexes are built from the same
        // snapshot, and the flags collected through one are compared with the answer of the other,
        // so their numbering must agree.
        std::vector<std::uint8_t> union_expected(asked_at_once.file_count(), 0);
        for (int round = 0; round < 2; ++round) {  // the second round answers from what the first found
            for (const std::string& target : targets) {
                const QueryResult scanned = resolve_query_target(snapshot, target);
                EXPECT_EQ(resolve_query_target(asked_one_by_one, target), scanned) << graph.name << " " << target;
                std::vector<std::uint8_t> expected(asked_one_by_one.file_count(), 0);
                // Turns the importing edges into file flags; several edges from one file just set
                // the same flag again.
                for (std::size_t edge : importer_edges(asked_one_by_one, target)) {
                    expected[asked_one_by_one.importer_file(edge)] = 1;
                    union_expected[asked_one_by_one.importer_file(edge)] = 1;
                }
                EXPECT_EQ(asked_one_by_one.importer_files_of({target}), expected) << graph.name << " " << target;
            }
        }
        // The views point into the strings of targets, which must neither change nor go away while
        // they are in use.
        const std::vector<std::string_view> all(targets.begin(), targets.end());
        EXPECT_EQ(asked_at_once.importer_files_of(all), union_expected) << graph.name;
    }
    const snapshot::Snapshot chain = snapshot_of(import_graphs().back());
    // Importers are gathered for f0 and the 50 barrels above it, f1 to f50, and each has one
    // consumer, u0 to u50: 51 results. Without the cap, the chain would give 60.
    EXPECT_EQ(resolve_query_target(ImporterIndex(chain), "src/f0.ts").results.size(), 51u);
}

TEST(WhoImports, StopsAfter51Targets) {
    // A chain of barrels: f0 <- f1 <- ... each re-exporting the one before;
    // every barrel is also imported by its own consumer.
    snapshot::Snapshot snapshot;
    // No file records are added here, only edges, so the scan must resolve the target and stop at
    // the cap from the edges alone.
    for (int i = 0; i < 60; ++i) {
        const std::string file = "src/f" + std::to_string(i) + ".ts";
        snapshot.edges.push_back({"src/f" + std::to_string(i + 1) + ".ts", file, "reexport"});
        snapshot.edges.push_back({"use/u" + std::to_string(i) + ".ts", file, "import"});
    }
    EXPECT_EQ(resolve_query_target(snapshot, "src/f0.ts").results.size(), 51u);
}

}  // namespace
}  // namespace corv::analyzer::findings
