// The dead-export pass over small hand-built snapshots: which uses keep an
// export alive (imports, default imports, re-exports, local and Rust uses,
// dynamic reachability, conventions), the record it reports (confidence,
// reason, open link), the dead-ok globs and the de-duplication, plus the
// module-matching helpers it is built on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/dead_exports/dead_exports.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

// Runs the dead-export pass over file records built in memory and compares the findings with exact
// lists. Most tests build records with the helpers, add uses to them and read the result through
// dead_symbols, which flattens each finding to "path:symbol". Those lists are compared element by
// element, so they fix the order of findings as well as their content. Tests of confidence, reason
// or links call find_dead_exports directly, because the flattened form drops those fields. The
// path-matching and link helpers are checked on their own near the end.
snapshot::ExportSymbol export_symbol(std::string name, std::string kind, std::optional<std::uint64_t> line,
                                    std::string export_type = "named") {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.export_type = std::move(export_type);
    symbol.line = line;
    return symbol;
}


using snapshot::ExportSymbol;
using snapshot::FileAnalysis;
using snapshot::ImportEntry;
using snapshot::ImportKind;
using snapshot::ImportSymbol;

FileAnalysis file(std::string path, std::vector<std::string> exports, std::string language = "ts") {
    FileAnalysis record;
    record.path = std::move(path);
    record.language = std::move(language);
    std::uint64_t line = 1;
    for (std::string& name : exports) {
        record.exports.push_back(export_symbol(std::move(name), "function", line++));
    }
    return record;
}

// Passing nullopt for the resolved path models an import that was not traced to a file. The
// symbols carry no alias and are not default imports; the kind keeps its default unless the test
// changes it.
ImportEntry import_of(std::string source, std::optional<std::string> resolved, std::vector<std::string> names) {
    ImportEntry entry;
    entry.source = std::move(source);
    entry.resolved_path = std::move(resolved);
    for (std::string& name : names) entry.symbols.push_back(ImportSymbol{std::move(name), std::nullopt, false});
    return entry;
}

// Findings keep the order in which the pass returns them. Nothing is sorted here, so a change in
// reporting order fails the tests that expect several symbols.
std::vector<std::string> dead_symbols(const std::vector<FileAnalysis>& files, const DeadFilterConfig& config = {},
                                      bool high_confidence = false) {
    std::vector<std::string> symbols;
    for (const DeadExport& record : find_dead_exports(files, high_confidence, std::nullopt, config, {"/nonexistent"})) {
        symbols.push_back(record.file + ":" + record.symbol);
    }
    return symbols;
}

using Symbols = std::vector<std::string>;

TEST(DeadExports, ImportedNamesAndPairsKeepExportsAlive) {
    FileAnalysis a = file("src/a.ts", {"used", "unused", "viaOtherModule"});
    FileAnalysis b = file("src/b.ts", {});
    b.imports.push_back(import_of("./a", "src/a.ts", {"used"}));
    // An import of the same name from a package counts for every file.
    b.imports.push_back(import_of("lodash", std::nullopt, {"viaOtherModule"}));
    EXPECT_EQ(dead_symbols({a, b}), Symbols({"src/a.ts:unused"}));
}

TEST(DeadExports, DefaultImportContributesTheNameDefaultNotItsAlias) {
    FileAnalysis a = file("src/a.ts", {"default", "Widget"});
    // The helper makes every export "named", so the first one is turned into a real default export
    // by hand.
    a.exports[0].export_type = "default";
    FileAnalysis b = file("src/b.tsx", {});
    ImportEntry entry = import_of("./a", "src/a.ts", {});
    // This is the shape of `import Widget from "./a"`: the local name is chosen by the importer,
    // and the true flag marks a default import. It therefore keeps "default" alive and says
    // nothing about the named export Widget.
    entry.symbols.push_back(ImportSymbol{"Widget", std::nullopt, true});
    b.imports.push_back(entry);
    EXPECT_EQ(dead_symbols({a, b}), Symbols({"src/a.ts:Widget"}));
}

TEST(DeadExports, ReexportsMarkTheSourceName) {
    FileAnalysis a = file("src/a.ts", {"a", "b"});
    FileAnalysis star_target = file("src/s.ts", {"x", "y"});
    FileAnalysis barrel = file("src/index.ts", {});
    // The pair reads as source name, then outward name: "a" is passed on as "b". That uses "a" in
    // src/a.ts, while the "b" declared there is another symbol and stays dead.
    barrel.reexports.push_back(snapshot::ReexportEntry{
        .source = "./a", .kind = snapshot::reexport_kind::Named{{{"a", "b"}}}, .resolved = "src/a.ts"});
    // A star re-export lists no names, so it has to keep both "x" and "y" of its target alive.
    barrel.reexports.push_back(
        snapshot::ReexportEntry{.source = "./s", .kind = snapshot::reexport_kind::Star{}, .resolved = "src/s.ts"});
    EXPECT_EQ(dead_symbols({a, star_target, barrel}), Symbols({"src/a.ts:b"}));
}

TEST(DeadExports, ModuleKeysJoinExtensionsAndIndexFiles) {
    FileAnalysis index = file("src/lib/index.tsx", {"fromIndex", "left"});
    FileAnalysis user = file("src/user.ts", {});
    // The resolved path "src/lib.js" and the file "src/lib/index.tsx" meet once the extension and
    // the index part are dropped, both giving "src/lib". The imported name still has to match, so
    // "left" remains dead.
    user.imports.push_back(import_of("./lib", "src/lib.js", {"fromIndex"}));
    EXPECT_EQ(dead_symbols({index, user}), Symbols({"src/lib/index.tsx:left"}));
}

TEST(DeadExports, LocalUsesTauriHandlersAndRustLocalUses) {
    FileAnalysis a = file("src/a.ts", {"selfUsed", "command", "dead"});
    // A use inside the declaring file is enough to keep an export alive.
    a.local_uses = {"selfUsed"};
    FileAnalysis rs = file("src-tauri/src/cmd.rs", {"used_in_crate", "lonely"}, "rs");
    FileAnalysis other_rs = file("src-tauri/src/other.rs", {}, "rs");
    // For Rust, a local use in another file counts too: cmd.rs is kept alive by a name that just
    // other.rs uses.
    other_rs.local_uses = {"used_in_crate"};
    // Registered handlers are matched by name across languages: the list sits on a Rust record and
    // keeps an export of a TypeScript file alive.
    other_rs.tauri_registered_handlers = {"command"};
    EXPECT_EQ(dead_symbols({a, rs, other_rs}), Symbols({"src/a.ts:dead", "src-tauri/src/cmd.rs:lonely"}));
    // A long list of local uses answers as a short one does.
    FileAnalysis many = file("src/many.ts", {"selfUsed", "dead"});
    // The name sought comes after twenty others, so a lookup that gave up early on long lists
    // would report "selfUsed".
    for (int k = 0; k < 20; ++k) many.local_uses.push_back("local" + std::to_string(k));
    many.local_uses.push_back("selfUsed");
    EXPECT_EQ(dead_symbols({many}), Symbols({"src/many.ts:dead"}));
}

// Neither import lists a name, so reachability alone can keep Home and Widget alive. The dynamic
// import of home is the seed, and the ordinary import from home to widgets extends it by a step.
// Nothing leads to elsewhere.ts, which shows that one dynamic import does not silence the whole
// input.
TEST(DeadExports, DynamicReachabilityCoversTheClosure) {
    FileAnalysis app = file("src/app.ts", {});
    ImportEntry lazy = import_of("./pages/home", "src/pages/home.ts", {});
    lazy.kind = ImportKind::Dynamic;
    app.imports.push_back(lazy);
    FileAnalysis home = file("src/pages/home.ts", {"Home"});
    home.imports.push_back(import_of("./widgets", "src/pages/widgets.ts", {}));
    FileAnalysis widgets = file("src/pages/widgets.ts", {"Widget"});
    FileAnalysis elsewhere = file("src/elsewhere.ts", {"Unreached"});
    EXPECT_EQ(dead_symbols({app, home, widgets, elsewhere}), Symbols({"src/elsewhere.ts:Unreached"}));
}

TEST(DeadExports, DynamicImportListMatchesBySpecifierAndDefaultCountsForImportedModule) {
    FileAnalysis loader = file("src/loader.ts", {});
    // This list holds bare specifiers without a resolved path, so "./plugins/chart" has to be
    // matched against "src/plugins/chart.ts" by its text.
    loader.dynamic_imports = {"./plugins/chart"};
    FileAnalysis chart = file("src/plugins/chart.ts", {"draw"});
    FileAnalysis other = file("src/other.ts", {"keep"});
    EXPECT_EQ(dead_symbols({loader, chart, other}), Symbols({"src/other.ts:keep"}));
}

TEST(DeadExports, EmptyDynamicImportSeedMatchesNothing) {
    FileAnalysis loader = file("src/loader.ts", {});
    // An empty specifier arrives by both routes, through this list and through a dynamic import
    // entry with an empty source. If the empty text matched as part of every path, all files would
    // count as reached and "stillDead" would vanish.
    loader.dynamic_imports = {""};
    ImportEntry blank = import_of("", std::nullopt, {});
    blank.kind = ImportKind::Dynamic;
    loader.imports.push_back(blank);
    FileAnalysis first = file("src/first.ts", {"stillDead"});
    EXPECT_EQ(dead_symbols({loader, first}), Symbols({"src/first.ts:stillDead"}));
}

// Nothing uses this export, yet no finding appears: the language alone takes the file out of the
// pass.
TEST(DeadExports, GoFilesTakeNoPart) {
    FileAnalysis go = file("pkg/main.go", {"Exported"}, "go");
    EXPECT_TRUE(dead_symbols({go}).empty());
}

TEST(DeadExports, ShellFunctionsHaveMediumConfidenceAndShellReason) {
    FileAnalysis script = file("bin/deploy.sh", {"deploy", "called", "_private"}, "shell");
    FileAnalysis caller = file("bin/run.sh", {}, "shell");
    // For shell, the words a script runs are recorded as its local uses, and they count for
    // functions declared in other scripts.
    caller.local_uses = {"called"};
    // High confidence is asked for here, yet the shell record still says "medium".
    const auto dead = find_dead_exports({script, caller}, true, std::nullopt, {}, {"/nonexistent"});
    ASSERT_EQ(dead.size(), 2u);
    EXPECT_EQ(dead[0].symbol, "deploy");
    EXPECT_EQ(dead[0].confidence, "medium");
    EXPECT_EQ(dead[0].reason,
              "Shell function 'deploy' has no detected shell call sites. Checked: same-file commands, cross-file "
              "shell command words, sourced public API. Shell dispatch can be dynamic, so verify case/handler wiring "
              "before removal.");
    // A sourced script's public functions count as used; "_" names do not.
    FileAnalysis sourcing = file("bin/main.sh", {}, "shell");
    // The import lists no names, as sourcing a script brings in everything. "deploy" and "called"
    // are both kept by it, although the caller that used "called" is not part of this run.
    sourcing.imports.push_back(import_of("./deploy.sh", "bin/deploy.sh", {}));
    EXPECT_EQ(dead_symbols({script, sourcing}), Symbols({"bin/deploy.sh:_private"}));
}

TEST(DeadExports, RecordCarriesConfidenceReasonAndOpenLink) {
    FileAnalysis a = file("src/a b.ts", {"lost"});
    a.is_test = false;
    // An export without a line is still reported, but its link has no "&l=" part.
    a.exports.push_back(export_symbol("noLine", "const", std::nullopt));
    const auto dead = find_dead_exports({a}, false, std::nullopt, {}, {"/nonexistent"});
    ASSERT_EQ(dead.size(), 2u);
    EXPECT_EQ(dead[0].confidence, "high");
    // The path is percent-encoded as a query value: the slash becomes %2F and the space %20.
    EXPECT_EQ(dead[0].open_url, "corvane://open?f=src%2Fa%20b.ts&l=1");
    EXPECT_EQ(dead[1].open_url, "corvane://open?f=src%2Fa%20b.ts");
    EXPECT_EQ(dead[0].reason,
              "Exported symbol 'lost' has no detected imports. Checked: import statements (0), re-exports (0), "
              "dynamic imports (0), JSX references (0). Consider: If used via barrel exports or external packages, "
              "verify manually. If truly unused, safe to remove.");
    FileAnalysis rs = file("src/util.rs", {"helper"}, "rs");
    // With the high-confidence argument set, this Rust record says "very-high", where the
    // TypeScript one above, made without it, says "high". The reason text follows the file's
    // language and lists Rust's own kinds of use.
    const auto rust = find_dead_exports({rs}, true, std::nullopt, {}, {"/nonexistent"});
    ASSERT_EQ(rust.size(), 1u);
    EXPECT_EQ(rust[0].confidence, "very-high");
    EXPECT_EQ(rust[0].reason,
              "Exported symbol 'helper' has no detected usages. Checked: use statements (0), path-qualified calls "
              "(0), crate:: imports (0), Tauri invoke_handler (not found). Consider: If this is a public API consumed "
              "externally, it's expected. If internal-only, consider removing or making private.");
}

// Large inputs are indexed in runs of files on several threads: a use counts
// whichever run holds it, and findings keep the files' order.
TEST(DeadExports, UsesReachAcrossALargeRepository) {
    // The uses are placed far from their target: the target is at index 0, the re-export at 1500
    // and the import at 2999. An index that failed to merge the partial results of its runs would
    // report "imported" or "reexported" as dead.
    constexpr std::size_t kFiles = 3000;
    std::vector<FileAnalysis> files;
    files.push_back(file("src/target.ts", {"imported", "reexported", "lost"}));
    // The target occupies index 0, so each file's number equals its index. That is why the export
    // added at kFiles - 2 is expected under "src/f2998.ts".
    for (std::size_t at = 1; at < kFiles; ++at) files.push_back(file("src/f" + std::to_string(at) + ".ts", {}));
    files[kFiles - 1].imports.push_back(import_of("./target", "src/target.ts", {"imported"}));
    files[kFiles / 2].reexports.push_back(snapshot::ReexportEntry{
        .source = "./target", .kind = snapshot::reexport_kind::Named{{{"reexported", "again"}}},
        .resolved = "src/target.ts"});
    files[kFiles - 2].exports.push_back(export_symbol("late", "function", 1));
    EXPECT_EQ(dead_symbols(files), Symbols({"src/target.ts:lost", "src/f2998.ts:late"}));
}

TEST(DeadExports, EqualRecordsAreReportedOnce) {
    FileAnalysis a = file("src/a.ts", {"twice"});
    // The copy agrees in path, name and line, so just one finding may remain.
    a.exports.push_back(a.exports.front());
    EXPECT_EQ(dead_symbols({a}), Symbols({"src/a.ts:twice"}));

    // One path recorded twice (as under two roots), far apart: the first of
    // each identity stays where it was met; a new line is a new identity.
    std::vector<FileAnalysis> files = {file("src/same.ts", {"first"}), file("src/middle.ts", {"kept"})};
    for (std::size_t at = 0; at < 2000; ++at) files.push_back(file("src/f" + std::to_string(at) + ".ts", {}));
    files.push_back(file("src/same.ts", {"first", "second"}));
    files.push_back(file("src/same.ts", {"other", "first"}));
    EXPECT_EQ(dead_symbols(files), Symbols({"src/same.ts:first", "src/middle.ts:kept", "src/same.ts:second",
                                            "src/same.ts:other", "src/same.ts:first"}));
}

TEST(DeadExports, DeadOkGlobsRemoveMatchingFiles) {
    const std::vector<FileAnalysis> files = {file("generated", {"g0"}), file("generated/api.ts", {"g1"}),
                                             file("src/a/b.ts", {"nested"}), file("Vendor/X.ts", {"upper"}),
                                             file("lib/keep.ts", {"kept"})};
    DeadFilterConfig config;
    config.dead_ok_globs = {"generated/", "./src/*.ts", "  ", "vendor/**", "[unclosed"};
    ::testing::internal::CaptureStderr();
    const Symbols symbols = dead_symbols(files, config);
    // Reading the captured text also ends the capture, so it must come after the pass and before
    // the expectations.
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(symbols, Symbols({"lib/keep.ts:kept"}));
    // The search stops at the colon, which leaves the wording of the glob error itself open.
    EXPECT_NE(warnings.find("[corvane][warn] invalid dead-ok glob '[unclosed': "), std::string::npos) << warnings;
}

// The editor's quick fix escapes a routed folder's brackets and braces: the
// escapes stay escapes, a backslash before anything else is a separator.
TEST(DeadExports, DeadOkGlobsKeepTheirEscapes) {
    const std::vector<FileAnalysis> files = {file("app/[slug]/helper.ts", {"routed"}),
                                             file("app/s/helper.ts", {"lookalike"}), file("app/{a,b}/x.ts", {"braced"}),
                                             file("app/a/x.ts", {"plain"}), file("lib/win.ts", {"windows"})};
    DeadFilterConfig config;
    // Each doubled backslash in the source is a single one in the glob. Unescaped, "[slug]" would
    // be a set matching one letter and would remove app/s/helper.ts, and "{a,b}" would be a choice
    // matching app/a/x.ts. Both lookalikes must survive. In "lib\win.ts" the backslash precedes an
    // ordinary letter, so it acts as a slash.
    config.dead_ok_globs = {"app/\\[slug\\]/helper.ts", "app/\\{a\\,b\\}/x.ts", "lib\\win.ts"};
    EXPECT_EQ(dead_symbols(files, config), Symbols({"app/s/helper.ts:lookalike", "app/a/x.ts:plain"}));
}

// One usage index serves passes of different settings over the same files
// with the answers of separate passes, whatever order they come in.
TEST(DeadExports, OneUsageIndexServesEverySetting) {
    std::vector<FileAnalysis> files = {file("src/a.ts", {"used", "lost"}), file("src/a.test.ts", {"helperInTest"}),
                                       file("generated/api.ts", {"gen"}), file("examples/demo.ts", {"demo"}),
                                       file("src/lazy.ts", {"viaDynamic"}), file("src/b.ts", {})};
    // The flag is set by hand because the helper does not derive it from the ".test.ts" name.
    files[1].is_test = true;
    files[5].imports.push_back(import_of("./a", "src/a.ts", {"used"}));
    files[5].dynamic_imports.push_back("./lazy");
    // The name serves just to label a failing row; the other members are passed on to both forms
    // of the pass.
    struct Setting {
        std::string name;
        bool high_confidence;
        std::optional<std::string> open_base;
        DeadFilterConfig config;
    };
    DeadFilterConfig dead_ok;
    dead_ok.dead_ok_globs = {"generated/"};
    DeadFilterConfig with_tests;
    with_tests.with_tests = true;
    DeadFilterConfig library;
    library.library_example_globs = {"examples/**"};
    library.library_mode = true;
    const std::vector<Setting> settings = {
        {"defaults", false, std::nullopt, {}},
        {"high confidence", true, std::nullopt, {}},
        {"open base", true, "http://127.0.0.1:9/", {}},
        {"dead-ok globs", false, std::nullopt, dead_ok},
        {"with tests", false, std::nullopt, with_tests},
        {"library mode", false, std::nullopt, library},
    };
    // The index is built once, before the loop, so every setting runs on one that earlier settings
    // have already used. A pass that altered it would make a later row differ from its separate
    // run.
    const DeadExportUsage usage(files);
    for (const Setting& setting : settings) {
        const std::vector<DeadExport> separate =
            find_dead_exports(files, setting.high_confidence, setting.open_base, setting.config, {"/nonexistent"});
        EXPECT_EQ(find_dead_exports(usage, setting.high_confidence, setting.open_base, setting.config, {"/nonexistent"}),
                  separate)
            << setting.name;
        // Two empty results would be equal without proving anything, so each setting has to report
        // at least one finding.
        EXPECT_FALSE(separate.empty()) << setting.name;
    }
}

// A pass that judges some names only gives the full pass's records of
// those names, in its order.
TEST(DeadExports, JudgedNamesKeepTheFullPassRecords) {
    std::vector<FileAnalysis> files = {file("src/a.ts", {"getUser", "lost", "getRole"}), file("src/b.ts", {"getUser"}),
                                       file("src/c.ts", {})};
    files[2].imports.push_back(import_of("./a", "src/a.ts", {"getRole"}));
    // "getRole" also passes this test but is imported, so it has to be missing from both results.
    // Judging fewer names must not change which uses are seen.
    const auto named_get = [](std::string_view name) { return name.starts_with("get"); };
    std::vector<DeadExport> expected;
    for (DeadExport& record : find_dead_exports(files, false, std::nullopt, {}, {"/nonexistent"})) {
        if (named_get(record.symbol)) expected.push_back(std::move(record));
    }
    // The two records are "getUser" from a.ts and from b.ts. The fixed count keeps the comparison
    // below from passing on two empty lists.
    EXPECT_EQ(expected.size(), 2U);
    EXPECT_EQ(find_dead_exports(files, false, std::nullopt, {}, {"/nonexistent"}, named_get), expected);
    EXPECT_TRUE(find_dead_exports(files, false, std::nullopt, {}, {"/nonexistent"}, [](std::string_view) {
                    return false;
                }).empty());
}

TEST(ModuleMatching, SameModulePath) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Separators and a leading "./" are evened out first, and an npm scope may be missing on one
    // side. A shorter path may match the tail of a longer one, but just from a folder boundary:
    // "pages/Home" fits "src/pages/Home:ts" and not "src/mypages/Home.ts". The ":ts" tail is
    // accepted like an extension. An empty path matches nothing, not even one that ends in a
    // slash.
    const Case cases[] = {
        {"src/a.ts", "src/a.ts", true},
        {"./src/a.ts", "src\\a.ts", true},
        {"@scope/pkg", "pkg", true},
        {"./pages/Home", "src/pages/Home:ts", true},
        {"src/a", "src/a.tsx", true},
        {"pages/Home", "src/mypages/Home.ts", false},
        {"abc.ts", "xyz.ts", false},
        {"", "src/", false},
        {"x", "src/a:ts", false},
    };
    for (const Case& c : cases) EXPECT_EQ(same_module_path(c.a, c.b), c.same) << c.a << " ~ " << c.b;
}

// Just the first segment goes, so "@scope/pkg/sub" keeps "pkg/sub". The last case shows that this
// happens without an "@" as well: "src/a" becomes "a", so an ordinary path loses its top folder
// here.
TEST(ModuleMatching, StripNpmScope) {
    EXPECT_EQ(strip_npm_scope("@scope/pkg/sub"), "pkg/sub");
    EXPECT_EQ(strip_npm_scope("@@pkg"), "pkg");
    EXPECT_EQ(strip_npm_scope("lodash"), "lodash");
    EXPECT_EQ(strip_npm_scope("src/a"), "a");
}

// Without a base the link uses the corvane scheme. An http base gives a single slash before "open"
// whether or not it ends in one, and a bare word such as "editor" becomes the scheme itself.
// Encoding works on UTF-8 bytes: "é" gives %C3%A9, while "~" stays as it is.
TEST(ModuleMatching, OpenLinkBases) {
    EXPECT_EQ(format_path_with_base("src/a.ts", 3, std::nullopt), "corvane://open?f=src%2Fa.ts&l=3");
    EXPECT_EQ(format_path_with_base("a.ts", 1, std::string("http://localhost:5075")),
              "http://localhost:5075/open?f=a.ts&l=1");
    EXPECT_EQ(format_path_with_base("a.ts", 1, std::string("http://h/")), "http://h/open?f=a.ts&l=1");
    EXPECT_EQ(format_path_with_base("é~", std::nullopt, std::string("editor")), "editor://open?f=%C3%A9~");
}

TEST(DeadExports, EmptyInputGivesEmptyResult) { EXPECT_TRUE(dead_symbols({}).empty()); }

}  // namespace
}  // namespace corv::analyzer::findings

namespace corv::analyzer::findings {
namespace {

// `from . import db` then `db.setup(app)`: a module imported by name is
// used through its attributes, so the importer's used names count for it.
TEST(DeadExports, PythonModuleImportedByNameIsUsedThroughItsAttributes) {
    // The imported name "db" equals the stem of the resolved file, which marks it as the module
    // itself. The importer's local use of "setup" then counts for app/db.py, and "unused_helper"
    // stays dead because the importer does not use that name.
    FileAnalysis package = file("app/__init__.py", {}, "python");
    package.imports.push_back(import_of(".", "app/db.py", {"db"}));
    package.local_uses = {"setup", "app"};
    const FileAnalysis db = file("app/db.py", {"setup", "unused_helper"}, "python");
    EXPECT_EQ(dead_symbols({package, db}), std::vector<std::string>{"app/db.py:unused_helper"});
    // A name imported from the module is no module import: the importer's
    // other names do not count for it.
    FileAnalysis direct = file("app/__init__.py", {}, "python");
    // Both halves expect the same list for different reasons. Here the import itself keeps "setup"
    // alive, and the importer's use of "unused_helper" must not reach app/db.py.
    direct.imports.push_back(import_of(".db", "app/db.py", {"setup"}));
    direct.local_uses = {"unused_helper"};
    EXPECT_EQ(dead_symbols({direct, db}), std::vector<std::string>{"app/db.py:unused_helper"});
}

}  // namespace
}  // namespace corv::analyzer::findings
