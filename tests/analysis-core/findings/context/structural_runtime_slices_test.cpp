// The pack's structural and runtime slices of one target, and how several
// targets' slices merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/context/runtime_slice.h"
#include "findings/context/structural_slice.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

namespace sn = snapshot;

// Builds small snapshots by hand, cuts the structural or runtime slice of one target out of them,
// and compares the result field by field, including order and authority. The fixtures mix records
// that belong to the target with near misses that must stay out. Merging is tested in the order
// the code needs: one slice is appended to another, then the whole is normalised. A slice that
// stands alone keeps the order in which it was built.
sn::ImportEntry import_of(std::string source, std::optional<std::string> resolved,
                          std::vector<sn::ImportSymbol> symbols) {
    sn::ImportEntry entry;
    entry.source = source;
    entry.source_raw = source;
    entry.resolved_path = std::move(resolved);
    entry.symbols = std::move(symbols);
    entry.line = 1;
    return entry;
}

sn::FileAnalysis file_of(std::string path, std::vector<sn::ImportEntry> imports = {},
                         std::vector<std::string> exports = {}) {
    sn::FileAnalysis file = new_file_analysis(std::move(path));
    file.language = "typescript";
    file.loc = 10;
    file.imports = std::move(imports);
    for (std::string& name : exports) file.exports.push_back({name, "const", "named", 1, {}, {}});
    return file;
}

// lib/a.ts exports a and x and imports lib/dep.ts; lib/c.ts imports a as b;
// lib/barrel.ts re-exports lib/a.ts and lib/d.ts imports x from it; lib/e.ts
// reaches lib/a.ts by an edge to lib/a.js, then again as a re-export.
sn::Snapshot structural_fixture() {
    sn::Snapshot snapshot;
    snapshot.files.push_back(file_of("lib/a.ts", {import_of("./dep", "lib/dep.ts", {{"dep", "local_dep"}})},
                                     {"a", "x"}));
    snapshot.files.push_back(file_of("lib/dep.ts", {}, {"dep"}));
    snapshot.files.push_back(file_of("lib/c.ts", {import_of("./a", "lib/a.ts", {{"a", "b"}})}));
    sn::FileAnalysis barrel = file_of("lib/barrel.ts");
    barrel.reexports.push_back({"./a", sn::reexport_kind::Star{}, "lib/a.ts"});
    snapshot.files.push_back(barrel);
    // lib/a.ts exports x but not y, so just x may be credited to it.
    snapshot.files.push_back(file_of("lib/d.ts", {import_of("./barrel", "lib/barrel.ts", {{"x", {}}, {"y", {}}})}));
    // lib/a.js has no file record of its own, and the symbol is listed twice to check that a
    // repeated name is counted once.
    snapshot.files.push_back(file_of("lib/e.ts", {import_of("./a.js", "lib/a.js", {{"a", {}}, {"a", {}}})}));
    // The order of the two lib/e.ts edges matters: the import of lib/a.js comes first and makes
    // the file a direct consumer, although a re-export edge follows.
    snapshot.edges = {{"lib/a.ts", "lib/dep.ts", "import"},  {"lib/c.ts", "lib/a.ts", "import"},
                      {"lib/barrel.ts", "lib/a.ts", "reexport"}, {"lib/d.ts", "lib/barrel.ts", "import"},
                      {"lib/e.ts", "lib/a.js", "import"},      {"lib/e.ts", "lib/a.ts", "reexport"}};
    // lib/c.ts is a consumer of lib/a.ts and so inside its slice; other/z.ts has no file record
    // and no edge.
    snapshot.metadata.entrypoints = {{"lib/c.ts", {"bin"}}, {"other/z.ts", {"main"}}};
    return snapshot;
}

// An empty optional makes a request without a target, for which both slices come back empty.
ContextOptions request_for(std::optional<std::string> file) {
    ContextOptions request;
    request.file = std::move(file);
    return request;
}

TEST(StructuralSlice, OneTarget) {
    const sn::Snapshot snapshot = structural_fixture();
    EXPECT_EQ(build_structural_slice(request_for(std::nullopt), snapshot), StructuralSlice{});
    // An unknown path is treated like no target: an empty slice, not an error.
    EXPECT_EQ(build_structural_slice(request_for("lib/missing.ts"), snapshot), StructuralSlice{});

    // Repeated leading "./" are all stripped. The whole slice is compared with that of the plain
    // path, so no field may keep the raw spelling.
    const StructuralSlice slice = build_structural_slice(request_for("./././lib/a.ts"), snapshot);
    EXPECT_EQ(slice, build_structural_slice(request_for("lib/a.ts"), snapshot));

    // The order is part of the check: the target, then its dependency, then the consumers by path.
    // lib/d.ts has depth 1 although it reaches lib/a.ts through the barrel, two edges away.
    std::vector<std::tuple<std::string, StructuralRole, std::uint64_t>> files;
    for (const PackFile& file : slice.files) files.emplace_back(file.path, file.role, file.depth);
    EXPECT_EQ(files, (std::vector<std::tuple<std::string, StructuralRole, std::uint64_t>>{
                         {"lib/a.ts", StructuralRole::Target, 0},
                         {"lib/dep.ts", StructuralRole::Dependency, 1},
                         {"lib/barrel.ts", StructuralRole::Consumer, 1},
                         {"lib/c.ts", StructuralRole::Consumer, 1},
                         {"lib/d.ts", StructuralRole::Consumer, 1},
                         {"lib/e.ts", StructuralRole::Consumer, 1}}));
    ASSERT_EQ(slice.symbols.size(), 2u);
    EXPECT_EQ(slice.symbols[1].name, "x");
    EXPECT_EQ(slice.symbols[1].file, "lib/a.ts");
    // One import, that of the target itself; what the consumers import is reported under
    // consumers.
    ASSERT_EQ(slice.imports.size(), 1u);
    EXPECT_EQ(slice.imports[0].symbols, std::vector<std::string>{"local_dep"});  // the alias
    EXPECT_EQ(slice.imports[0].kind, "static");
    EXPECT_EQ(slice.imports[0].resolution, "local");

    struct Consumer {
        std::string file;
        ConsumerImportKind kind;
        std::vector<std::string> used;
    };
    const std::vector<Consumer> wanted = {
        {"lib/barrel.ts", ConsumerImportKind::Reexport, {}},
        {"lib/c.ts", ConsumerImportKind::Direct, {"a"}},         // the name, never the alias
        {"lib/d.ts", ConsumerImportKind::Transitive, {"x"}},     // through the barrel; y is not exported
        {"lib/e.ts", ConsumerImportKind::Direct, {"a"}},         // first edge (lib/a.js) decides; a once
    };
    // Stops on a wrong count, since the loop indexes both lists by the same position.
    ASSERT_EQ(slice.consumers.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE(wanted[i].file);
        EXPECT_EQ(slice.consumers[i].file, wanted[i].file);
        EXPECT_EQ(slice.consumers[i].import_kind, wanted[i].kind);
        EXPECT_EQ(slice.consumers[i].imports_used, wanted[i].used);
        // Consumers found through a barrel carry the same authority as direct ones.
        EXPECT_EQ(slice.consumers[i].authority, Authority::RepoVerified);
    }
    ASSERT_EQ(slice.entrypoints.size(), 1u);  // other/z.ts lies outside the slice
    EXPECT_EQ(slice.entrypoints[0].path, "lib/c.ts");
}

TEST(StructuralSlice, MergedTargetsShareADependencyOnce) {
    const sn::Snapshot snapshot = structural_fixture();
    StructuralSlice merged = build_structural_slice(request_for("lib/c.ts"), snapshot);
    // Copied before the append, so it still shows a slice that was never merged.
    const StructuralSlice single = merged;
    // Appending may leave the same path twice with different roles: lib/a.ts is a dependency in
    // the first slice and the target in the second. Normalising sorts by path and keeps the role
    // that came first, so swapping the two slices would change the roles.
    append_structural_slice(merged, build_structural_slice(request_for("lib/a.ts"), snapshot));
    normalize_structural_slice(merged);
    std::vector<std::pair<std::string, StructuralRole>> files;
    for (const PackFile& file : merged.files) files.emplace_back(file.path, file.role);
    // lib/a.ts was lib/c.ts's dependency first, lib/c.ts its own target first.
    EXPECT_EQ(files, (std::vector<std::pair<std::string, StructuralRole>>{
                         {"lib/a.ts", StructuralRole::Dependency},
                         {"lib/barrel.ts", StructuralRole::Consumer},
                         {"lib/c.ts", StructuralRole::Target},
                         {"lib/d.ts", StructuralRole::Consumer},
                         {"lib/dep.ts", StructuralRole::Dependency},
                         {"lib/e.ts", StructuralRole::Consumer}}));
    // lib/c.ts is an entrypoint in both slices and stays one entry.
    EXPECT_EQ(merged.entrypoints.size(), 1u);
    // Sorted by path, lib/a.ts would come first.
    EXPECT_EQ(single.files.front().path, "lib/c.ts");  // one target: slicer order, never normalised
}

sn::IdiomTag tag_of(std::string name, sn::IdiomClassifier classifier, sn::IdiomSource source) {
    // Built before the name is moved into the tag below; afterwards the name could be empty.
    std::string reasoning = "why " + name;
    return {std::move(name), std::move(classifier), sn::RuntimeRole::PrimaryEntrypoint, source, std::move(reasoning)};
}

// Everything turns on src/app.py. Each kind of record has an entry for it, and most also have one
// that resembles it or belongs to another file and should be left out.
sn::Snapshot runtime_fixture() {
    sn::Snapshot snapshot;
    sn::FileAnalysis app = new_file_analysis("src/app.py");
    app.entry_points = {"main"};
    // The second route has neither method nor handler, to check how its hint is written without
    // them.
    app.routes = {{"flask", "GET", "/users", "list_users", 7}, {"flask", "", "/health", {}, 9}};
    app.pytest_fixtures = {"client"};
    snapshot.files.push_back(app);
    sn::SemanticFacts facts;
    // Keys are file, "::" and symbol. The tags are stored as zeta, alpha, so that the slice has to
    // sort them.
    facts.idiom_tags["src/app.py::main"] = {
        tag_of("zeta", sn::idiom_classifier::PrimaryEntrypoint{}, sn::IdiomSource::EmbeddedDefault),
        tag_of("alpha", sn::idiom_classifier::Custom{"celery_task"}, sn::IdiomSource::InferredFromCode)};
    // This path begins with src/app.py but is another file; a plain prefix test would let its tag
    // in. The key below it names the file without a symbol and is left out as well.
    facts.idiom_tags["src/app.pyc::x"] = {tag_of("other", sn::idiom_classifier::Metadata{}, {})};
    facts.idiom_tags["src/app.py"] = {tag_of("keyless", sn::idiom_classifier::Metadata{}, {})};
    // The target may be on either side of an edge: the first three rows touch it as source, as
    // handler or both, and the last does not.
    facts.dispatch_edges = {
        {"src/app.py", 7, sn::DispatchKind::HttpRoute, "list_users", "src/app.py"},
        {"src/cli.py", 3, sn::DispatchKind::FunctionPointer, "run", "src/app.py"},
        {"src/app.py", 2, sn::DispatchKind::CaseStatement, "b", {}},
        {"src/other.py", 1, sn::DispatchKind::CaseStatement, "c", "src/other.py"},
    };
    // "both" stands in the reached and in the unreached list, to see which one wins.
    facts.reachability.reached_symbols = {"src/app.py::main", "src/app.py::both", "src/other.py::z"};
    facts.reachability.unreached_symbols = {"src/app.py::both", "src/app.py::dead"};
    facts.reachability.reasons = {
        {"src/app.py::main", sn::reach_reason::DispatchHandler{"cli::run", sn::DispatchKind::CliCommand}},
        {"src/app.py::both", sn::reach_reason::IdiomRuntimeRole{sn::RuntimeRole::EnvInput}},
    };
    // TOKEN lists src/app.py among its files. HOME lists src/cli.py, yet has an occurrence in
    // src/app.py, which separates the two ways of building the slice.
    facts.env_contracts = {
        {"TOKEN", {"src/app.py"}, {"auth"}, {{"src/app.py", 4, "getenv", {}, true}}},
        {"HOME", {"src/cli.py"}, {}, {{"src/app.py", 5, "environ", "/", false}}},
    };
    snapshot.semantic_facts = facts;
    // The first command is handled in the target. The second has no handler and is invoked from
    // src/ui.ts, so it does not belong to the slice.
    snapshot.command_bridges = {{"save", {{"src/ui.ts", 3}}, sn::LocationPair{"src/app.py", 11}, true, true},
                                {"elsewhere", {{"src/ui.ts", 4}}, {}, false, true}};
    snapshot.event_bridges = {{"tick", {{"src/app.py", 2, "emit"}}, {{"src/ui.ts", 5}, {"src/ui.ts", 6}}, false, false}};
    return snapshot;
}

TEST(RuntimeSlice, OneTarget) {
    const sn::Snapshot snapshot = runtime_fixture();
    EXPECT_EQ(build_runtime_slice(request_for(std::nullopt), snapshot), RuntimeSlice{});
    const RuntimeSlice slice = build_runtime_slice(request_for("./src/app.py"), snapshot);

    ASSERT_EQ(slice.idiom_tags.size(), 2u);
    EXPECT_EQ(slice.idiom_tags[0].name, "alpha");
    // A custom classifier appears under its own name, a built-in one in snake case, as in the next
    // entry.
    EXPECT_EQ(slice.idiom_tags[0].classifier, "celery_task");
    // Authority follows the source of the tag: inferred from code is a guess, an embedded default
    // counts as derived.
    EXPECT_EQ(slice.idiom_tags[0].authority, Authority::SemanticGuess);
    EXPECT_EQ(slice.idiom_tags[1].classifier, "primary_entrypoint");
    EXPECT_EQ(slice.idiom_tags[1].runtime_role, "primary_entrypoint");
    EXPECT_EQ(slice.idiom_tags[1].source, "embedded_default");
    EXPECT_EQ(slice.idiom_tags[1].authority, Authority::CorvaneDerived);

    // Sorted by file, then line: the fixture has 7, 3, 2 and the slice 2, 7 for src/app.py, then 3
    // for src/cli.py, which is there because its handler lies in the target.
    std::vector<std::tuple<std::string, std::uint32_t, std::string>> edges;
    for (const auto& edge : slice.dispatch_edges) edges.emplace_back(edge.from_file, edge.from_line, edge.dispatch_kind);
    EXPECT_EQ(edges, (std::vector<std::tuple<std::string, std::uint32_t, std::string>>{
                         {"src/app.py", 2, "case_statement"},
                         {"src/app.py", 7, "http_route"},
                         {"src/cli.py", 3, "function_pointer"}}));
    EXPECT_FALSE(slice.dispatch_edges[1].route_framework);  // the context pack's edges carry no route

    struct Reach {
        std::string symbol;
        bool reached;
        std::string reason;
        Authority authority;
    };
    // Reached symbols come first, by name within each group, and "both" appears once, as reached.
    // The reason joins its kind with its details by colons. A symbol without a recorded reason
    // reads "unknown" and gets the weakest authority of the three.
    const std::vector<Reach> reach = {
        {"src/app.py::both", true, "idiom_runtime_role:env_input", Authority::SemanticGuess},
        {"src/app.py::main", true, "dispatch_handler:cli_command:cli::run", Authority::CorvaneDerived},
        {"src/app.py::dead", false, "unknown", Authority::StaleOrUnknown},
    };
    ASSERT_EQ(slice.reachability.size(), reach.size());
    for (std::size_t i = 0; i < reach.size(); ++i) {
        EXPECT_EQ(slice.reachability[i].symbol, reach[i].symbol);
        EXPECT_EQ(slice.reachability[i].reached, reach[i].reached);
        EXPECT_EQ(slice.reachability[i].reason, reach[i].reason);
        EXPECT_EQ(slice.reachability[i].authority, reach[i].authority);
    }

    ASSERT_EQ(slice.env_contracts.size(), 1u);  // HOME is read here only by an occurrence
    EXPECT_EQ(slice.env_contracts[0].name, "TOKEN");
    // The fixture has an occurrence for TOKEN, but this slice leaves the list empty; the task
    // variant below fills it.
    EXPECT_TRUE(slice.env_contracts[0].occurrences.empty());

    ASSERT_EQ(slice.tauri_commands.size(), 1u);
    EXPECT_EQ(slice.tauri_commands[0].handler_line, 11u);
    EXPECT_EQ(slice.tauri_commands[0].invoke_site_count, 1u);
    ASSERT_EQ(slice.tauri_events.size(), 1u);
    // Both listeners are in src/ui.ts and are still counted, as the event is emitted from the
    // target.
    EXPECT_EQ(slice.tauri_events[0].listen_count, 2u);

    std::vector<std::tuple<std::string, std::string, std::string, std::optional<std::string>>> hints;
    for (const auto& hint : slice.framework_hints) hints.emplace_back(hint.file, hint.kind, hint.symbol, hint.detail);
    // Sorted by file, kind and symbol. The custom tag yields a hint, the built-in one does not.
    // The route without a handler is "<anonymous>", and without a method its detail is the bare
    // path, with no space in front. The last row comes from the function pointer edge in
    // src/cli.py.
    EXPECT_EQ(hints, (std::vector<std::tuple<std::string, std::string, std::string, std::optional<std::string>>>{
                         {"src/app.py", "celery_task", "src/app.py::main", "why alpha"},
                         {"src/app.py", "entrypoint", "main", std::nullopt},
                         {"src/app.py", "flask_route", "<anonymous>", "/health"},
                         {"src/app.py", "flask_route", "list_users", "GET /users"},
                         {"src/app.py", "pytest_fixture", "client", std::nullopt},
                         {"src/cli.py", "python_decorator", "run", "src/app.py"}}));
}

TEST(RuntimeSlice, TaskVariantAndWithoutSemanticFacts) {
    sn::Snapshot snapshot = runtime_fixture();
    const RuntimeSlice section = build_runtime_section(request_for("src/app.py"), snapshot);
    const PackDispatchEdge& route = section.dispatch_edges[1];
    EXPECT_EQ(route.route_framework, "flask");
    EXPECT_EQ(route.route_method, "GET");
    EXPECT_EQ(route.route_path, "/users");
    // HOME joins through its occurrence in the target and sorts before TOKEN, although the fixture
    // lists it second.
    ASSERT_EQ(section.env_contracts.size(), 2u);
    EXPECT_EQ(section.env_contracts[0].name, "HOME");
    EXPECT_FALSE(section.env_contracts[0].required);
    EXPECT_TRUE(section.env_contracts[1].required);
    EXPECT_EQ(section.env_contracts[1].occurrences.size(), 1u);

    // Without the facts, tags, edges and reachability are empty. The command remains because
    // bridges are stored in the snapshot itself.
    snapshot.semantic_facts.reset();
    const RuntimeSlice bare = build_runtime_slice(request_for("src/app.py"), snapshot);
    EXPECT_TRUE(bare.idiom_tags.empty() && bare.dispatch_edges.empty() && bare.reachability.empty());
    EXPECT_EQ(bare.tauri_commands.size(), 1u);
    // Of the six hints above, the entrypoint, two routes and the fixture remain; the ones from the
    // custom tag and the dispatch edge are gone.
    EXPECT_EQ(bare.framework_hints.size(), 4u);  // the record's own hints only
}

TEST(RuntimeSlice, MergedHintsKeepKindsApart) {
    RuntimeSlice merged;
    merged.framework_hints = {{"entrypoint", "main", "a.py"}, {"pytest_fixture", "main", "a.py"}};
    RuntimeSlice next;
    next.framework_hints = {{"entrypoint", "main", "a.py"}};
    // One symbol with two verdicts: normalising has to leave a single entry, the reached one.
    next.reachability = {{"a.py::x", true, "unknown"}, {"a.py::x", false, "unknown"}};
    // Appending puts the second entrypoint hint after the pytest one, so the two equal hints are
    // not neighbours when duplicates are dropped.
    append_runtime_slice(merged, next);
    normalize_runtime_slice(merged);
    std::vector<std::string> kinds;
    for (const auto& hint : merged.framework_hints) kinds.push_back(hint.kind);
    // Equal pairs separated by another kind are not merged.
    EXPECT_EQ(kinds, (std::vector<std::string>{"entrypoint", "pytest_fixture", "entrypoint"}));
    ASSERT_EQ(merged.reachability.size(), 1u);
    EXPECT_TRUE(merged.reachability[0].reached);
}

}  // namespace
}  // namespace corv::analyzer::findings
