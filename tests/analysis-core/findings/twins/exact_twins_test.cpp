// The export index and the exact twins over small hand-built records: what
// counts as an import, which groups are dropped (common names, test files,
// route conventions, methods only, commented-out lines), fingerprints and
// their similarity, the canonical location and the class of a group.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/twins/exact_twins.h"
#include "findings/twins/export_index.h"
#include "findings/twins/twin_language.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::FileAnalysis;

struct Export {
    std::string name;
    std::string kind = "function";
    std::optional<std::uint64_t> line = 1;
};

// Keeps the exports in the order given, which the tests on index and group order depend on. It
// never sets is_test, so a record such as src/a.test.ts can be told as a test only from its path.
FileAnalysis file(std::string path, std::vector<Export> exports, std::string language = "ts") {
    FileAnalysis record;
    record.path = std::move(path);
    record.language = std::move(language);
    for (Export& entry : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(entry.name);
        symbol.kind = std::move(entry.kind);
        symbol.export_type = "named";
        symbol.line = entry.line;
        record.exports.push_back(std::move(symbol));
    }
    return record;
}

// Passing nullopt for resolved leaves only the raw source text to tell which file is meant.
snapshot::ImportEntry import_of(std::string source, std::optional<std::string> resolved,
                                std::vector<snapshot::ImportSymbol> symbols) {
    snapshot::ImportEntry entry;
    entry.source = std::move(source);
    entry.resolved_path = std::move(resolved);
    entry.symbols = std::move(symbols);
    return entry;
}

snapshot::ImportSymbol named(std::string name) { return {std::move(name), std::nullopt, false}; }
// The last field marks a default import: it counts for the target's "default" export, and the
// local name plays no part in that.
snapshot::ImportSymbol default_import(std::string local) { return {std::move(local), std::nullopt, true}; }

// Passes no roots, so no source text is read and the check for commented-out export lines cannot
// drop a group. Tests of that check call find_exact_twins directly.
std::vector<ExactTwin> twins_of(const std::vector<FileAnalysis>& files, bool include_tests = false,
                                const std::vector<FrontendFramework>& frameworks = {}) {
    return find_exact_twins(files, include_tests, frameworks, {});
}

// Keeps the order of the groups, so comparisons check ranking too.
std::vector<std::string> names_of(const std::vector<ExactTwin>& twins) {
    std::vector<std::string> names;
    for (const ExactTwin& twin : twins) names.push_back(twin.name);
    return names;
}

TEST(ExportIndex, CountsImportsFromEveryFileAgainstResolvedOrRawTargets) {
    FileAnalysis a = file("src/a.ts", {{"Widget"}, {"default", "default"}});
    // The shell variable NAME and the make target build stay out of the index, while the shell
    // function deploy is taken.
    FileAnalysis shell = file("run.sh", {{"NAME", "variable"}, {"deploy", "function"}}, "shell");
    FileAnalysis make = file("Makefile", {{"build", "target"}}, "make");
    FileAnalysis test = file("src/a.test.ts", {{"Widget"}});
    test.imports.push_back(import_of("./a", "src/a.ts", {named("Widget"), default_import("Main")}));
    FileAnalysis raw = file("src/b.ts", {});
    // Without a resolved path the raw source counts only if it equals a file's path, as "src/a.ts"
    // does. Together with the test file's import this makes 2 for Widget.
    raw.imports.push_back(import_of("src/a.ts", std::nullopt, {named("Widget")}));
    raw.imports.push_back(import_of("./a", std::nullopt, {named("Widget")}));  // raw text names no file

    const std::vector<FileAnalysis> files = {a, shell, make, test, raw};  // the index views into them
    const std::vector<ExportIndexEntry> index = index_exports_by_symbol(files, false);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].name, "Widget");
    EXPECT_EQ(index[0].import_count, 2u);  // the test file's import counts too
    EXPECT_EQ(index[1].name, "default");
    EXPECT_EQ(index[1].import_count, 1u);
    EXPECT_EQ(index[2].name, "deploy");
    // Including tests adds just the second Widget; the shell variable and the make target stay out
    // in this mode too.
    EXPECT_EQ(index_exports_by_symbol(files, true).size(), 4u);
}

TEST(ExportIndex, ALaterExportOfOneNameReplacesTheEarlierInPlace) {
    const std::vector<FileAnalysis> files = {file("a.ts", {{"x", "const", 1}, {"y"}, {"x", "function", 9}})};
    const std::vector<ExportIndexEntry> index = index_exports_by_symbol(files, false);
    ASSERT_EQ(index.size(), 2u);
    // The entry keeps the first place of "x" but takes the kind and line of the later export, so
    // "y" stays second.
    EXPECT_EQ(index[0].kind, "function");
    EXPECT_EQ(index[0].line, 9u);
}

// Two records of one path are one file: the later record's names replace
// the earlier's in place, its new names come last, and imports of the path
// count against both; so it goes past the names a file holds in a list.
TEST(ExportIndex, RecordsOfOnePathShareTheirPlaces) {
    // Names n0 to n19 followed by a second n3, which replaces the first one in place, so big.ts
    // adds 20 entries and not 21.
    std::vector<Export> many;
    for (int i = 0; i < 20; ++i) many.push_back({"n" + std::to_string(i)});
    many.push_back({"n3", "const", 7});
    FileAnalysis importer = file("c.ts", {});
    // "y" is listed twice in one import and counts twice.
    importer.imports.push_back(import_of("./a", "a.ts", {named("y"), named("w"), named("y")}));
    importer.imports.push_back(import_of("./big", "big.ts", {named("n3"), named("n19")}));
    const std::vector<FileAnalysis> files = {file("a.ts", {{"x"}, {"y"}}), file("b.ts", {{"z"}}),
                                             file("a.ts", {{"y", "const", 5}, {"w"}}), file("big.ts", many),
                                             importer};
    const std::vector<ExportIndexEntry> index = index_exports_by_symbol(files, false);
    // Two names from a.ts, one from b.ts, "w" from the second a.ts record and 20 from big.ts make
    // 24.
    ASSERT_EQ(index.size(), 24u);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < 4; ++i) order.emplace_back(index[i].name);
    // "w" follows "z" because a new name goes to the end of the index as it stands, not next to
    // the earlier names of its file.
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(index[1].line, 5u);
    EXPECT_EQ(index[1].import_count, 2u);
    EXPECT_EQ(index[3].import_count, 1u);
    // The entries of big.ts start at index 4, so n3 is found at 4 + 3 and n19 at 4 + 19.
    EXPECT_EQ(index[4 + 3].name, "n3");
    EXPECT_EQ(index[4 + 3].kind, "const");
    EXPECT_EQ(index[4 + 3].import_count, 1u);
    EXPECT_EQ(index[4 + 19].import_count, 1u);
}

// Names of any length, in a few names or in many, count only the imports of
// exactly that name (long names sharing their first characters included).
TEST(ExportIndex, NamesOfAnyLengthCountOnlyTheirOwnImports) {
    // The four fixed names have 15, 16, 17 and 17 characters and share at least the first 15, so
    // comparing only a leading part would mix up their counts.
    const std::string stem(15, 'n');
    // Runs the same checks on a file with 4 exports and on one with 24, so both small and large
    // name sets are covered.
    for (const int extra : {0, 20}) {
        std::vector<Export> exports = {{stem}, {stem + "a"}, {stem + "ab"}, {stem + "ac"}};
        for (int i = 0; i < extra; ++i) exports.push_back({stem + "ad" + std::to_string(i)});
        FileAnalysis importer = file("c.ts", {});
        // The name ending in "ae" and the 14-character one match no export and must count for
        // nothing, although both resemble real names. The one ending in "ad1" has a target only in
        // the larger run.
        importer.imports.push_back(import_of("./a", "a.ts",
                                             {named(stem + "ac"), named(stem + "ac"), named(stem + "a"),
                                              named(stem + "ae"), named(stem.substr(1)), named(stem + "ad1")}));
        const std::vector<FileAnalysis> files = {file("a.ts", exports), importer};
        const std::vector<ExportIndexEntry> index = index_exports_by_symbol(files, false);
        ASSERT_EQ(index.size(), 4u + static_cast<std::size_t>(extra));
        std::vector<std::uint64_t> counts;
        for (std::size_t i = 0; i < 4; ++i) counts.push_back(index[i].import_count);
        // The bare stem gets 0 although the longer imported names begin with it, and the repeated
        // "ac" name gets 2.
        EXPECT_EQ(counts, (std::vector<std::uint64_t>{0, 1, 0, 2})) << extra;
        if (extra > 0) {
            EXPECT_EQ(index[4 + 1].import_count, 1u);
        }
    }
}

// The twins group names by the index's hashes: names whose hashes collide
// still form groups of their own.
TEST(ExactTwins, NamesOfOneHashStayInTheirOwnGroups) {
    const std::vector<FileAnalysis> files = {file("a.ts", {{"Alpha"}, {"Beta"}}), file("b.ts", {{"Beta"}, {"Alpha"}}),
                                             file("c.ts", {{"Gamma"}, {"Beta"}})};
    std::vector<ExportIndexEntry> index = index_exports_by_symbol(files, false);
    const std::vector<ExactTwin> expected = find_exact_twins(files, index, {}, {});
    // Beta is in three files and Alpha in two; Gamma is in one and forms no group. Asserting this
    // first means the comparison below cannot pass on two empty results.
    ASSERT_EQ(names_of(expected), (std::vector<std::string>{"Beta", "Alpha"}));
    // Any single value would do: with equal hashes, only comparing the names themselves can keep
    // the groups apart.
    for (ExportIndexEntry& entry : index) entry.name_hash = 42;
    EXPECT_EQ(find_exact_twins(files, index, {}, {}), expected);
}

TEST(ExactTwins, TestFilesCountOnlyWithIncludeTests) {
    const std::vector<FileAnalysis> files = {file("src/a.ts", {{"Widget"}}), file("src/a.test.ts", {{"Widget"}})};
    EXPECT_TRUE(twins_of(files).empty());
    EXPECT_EQ(names_of(twins_of(files, true)), std::vector<std::string>{"Widget"});
}

// App and new fall out as common names and Shared as a re-export. Both has the same two locations
// and survives, so the others are not dropped for some reason common to these files.
TEST(ExactTwins, CommonNamesAndReexportsNeverFormGroups) {
    const std::vector<FileAnalysis> files = {
        file("a.ts", {{"App"}, {"new"}, {"Shared", "reexport"}, {"Both"}}),
        file("b.ts", {{"App"}, {"new"}, {"Shared", "reexport"}, {"Both"}}),
    };
    EXPECT_EQ(names_of(twins_of(files)), std::vector<std::string>{"Both"});
}

// One table row; twin tells whether exactly one group is expected or none. The name becomes part
// of the test's name, so GoogleTest needs it unique and made of letters, digits and underscores.
struct ConventionCase {
    std::string name;
    std::vector<FileAnalysis> files;
    std::vector<FrontendFramework> frameworks;
    bool twin;
};

class RouteConventions : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(RouteConventions, DropGroupsOnlyWhenEveryLocationIsAConvention) {
    EXPECT_EQ(twins_of(GetParam().files, false, GetParam().frameworks).size(), GetParam().twin ? 1u : 0u);
}

// A group is dropped only if each of its locations is a convention of some listed framework.
// lib/net.ts and _app.tsx are not, so one such location keeps the whole group. In the Remix case
// the folder "Routes" counts like "routes", and Astro being listed too does no harm. Export names
// are stricter: "Get" does not pass for "GET".
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteConventions,
    ::testing::Values(
        ConventionCase{"sveltekit_server_routes",
                       {file("src/routes/api/+server.ts", {{"GET"}}), file("src/routes/items/+server.ts", {{"GET"}})},
                       {FrontendFramework::SvelteKit},
                       false},
        ConventionCase{"without_frameworks",
                       {file("src/routes/api/+server.ts", {{"GET"}}), file("src/routes/items/+server.ts", {{"GET"}})},
                       {},
                       true},
        ConventionCase{"next_route_and_library",
                       {file("app/api/route.ts", {{"GET"}}), file("lib/net.ts", {{"GET"}})},
                       {FrontendFramework::Next},
                       true},
        ConventionCase{"next_pages_but_not_app_document",
                       {file("src/pages/a.tsx", {{"POST"}}), file("src/pages/_app.tsx", {{"POST"}})},
                       {FrontendFramework::Next},
                       true},
        ConventionCase{"remix_loader_any_listed_framework",
                       {file("app/routes/a.tsx", {{"loader"}}), file("app/Routes/b.tsx", {{"loader"}})},
                       {FrontendFramework::Astro, FrontendFramework::Remix},
                       false},
        ConventionCase{"names_are_case_sensitive",
                       {file("src/pages/a.ts", {{"Get"}}), file("src/pages/b.ts", {{"Get"}})},
                       {FrontendFramework::Astro},
                       true}),
    [](const auto& info) { return info.param.name; });

// A segment must be a whole folder name followed by a slash. "myroutes" merely ends with the name,
// and a bare "routes" is the last part of the path, which is a file and not a folder.
TEST(ExactTwins, HasDirSegmentWantsWholeSegments) {
    EXPECT_TRUE(has_dir_segment("routes/a.ts", "routes"));
    EXPECT_TRUE(has_dir_segment("src/routes/a.ts", "routes"));
    EXPECT_FALSE(has_dir_segment("src/myroutes/a.ts", "routes"));
    EXPECT_FALSE(has_dir_segment("routes", "routes"));
}

// Two methods of one name form no group, but a method and a function do. Their differing kinds
// make that group a namesake and not a duplicate.
TEST(ExactTwins, MethodOnlyGroupsAreDroppedMixedOnesAreNamesakes) {
    EXPECT_TRUE(twins_of({file("a.ts", {{"run2", "method"}}), file("b.ts", {{"run2", "method"}})}).empty());
    const std::vector<ExactTwin> mixed = twins_of({file("a.ts", {{"run2", "method"}}), file("b.ts", {{"run2"}})});
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].classification, TwinClassification::Namesake);
}

TEST(ExactTwins, ACommentedExportLineDropsTheGroupReadUnderItsRoot) {
    testing::TempDir root;
    // The commented export is indented and its line ends in a carriage return, so the check has to
    // cope with both.
    root.write("a.ts", "export const x = 1;\n  // export const Note = 1;\r\n");
    root.write("b.ts", "export const Note = 2;\nexport const Kept = 3;\n");
    root.write("c.ts", "export const Kept = 4;\n");
    // Note is commented out in a.ts but real in b.ts; one commented location is enough to drop the
    // group. Kept has a line that can be read only in b.ts.
    const std::vector<FileAnalysis> files = {file("a.ts", {{"Note", "const", 2}}),
                                             file("b.ts", {{"Note", "const", 1}, {"Kept", "const", 2}}),
                                             file("c.ts", {{"Kept", "const", 40}}), file("d.ts", {{"Kept", "const", 1}})};
    // c.ts has no line 40 and d.ts does not exist: both pass.
    EXPECT_EQ(names_of(find_exact_twins(files, false, {}, {root.path()})), std::vector<std::string>{"Kept"});
    // Without a root no text is read, so Note comes back. Kept goes first with three locations
    // against two.
    EXPECT_EQ(names_of(find_exact_twins(files, false, {}, {})), (std::vector<std::string>{"Kept", "Note"}));
}

TEST(ExactTwins, FingerprintsSortTypesAndKeepDuplicates) {
    FileAnalysis a = file("a.ts", {{"Format", "function"}});
    // The types are added out of order, with the return type in the middle. The fingerprint sorts
    // the parameters and puts the return type after the bar, giving "number,number,string|void";
    // the repeated number must stay, as it tells two parameters from one.
    for (auto [type, usage] : {std::pair{"string", snapshot::SignatureUsage::parameter},
                               std::pair{"void", snapshot::SignatureUsage::return_type},
                               std::pair{"number", snapshot::SignatureUsage::parameter},
                               std::pair{"number", snapshot::SignatureUsage::parameter}}) {
        a.signature_uses.push_back(snapshot::SignatureUse{"Format", usage, type, std::nullopt});
    }
    // Recorded under another symbol's name, so "x" must not show up in the fingerprint of Format.
    a.signature_uses.push_back(snapshot::SignatureUse{"Other", snapshot::SignatureUsage::parameter, "x", std::nullopt});
    FileAnalysis b = file("b.ts", {{"Format", "class"}});
    b.signature_uses = a.signature_uses;  // a class takes no fingerprint
    const std::vector<ExactTwin> twins = twins_of({a, b});
    ASSERT_EQ(twins.size(), 1u);
    EXPECT_EQ(twins[0].locations[0].signature_fingerprint, "number,number,string|void");
    EXPECT_EQ(twins[0].locations[1].signature_fingerprint, std::nullopt);
    EXPECT_EQ(twins[0].signature_similarity, std::nullopt);  // one fingerprint only
}

TEST(ExactTwins, SimilarityIsTheMeanPairJaccard) {
    EXPECT_EQ(fingerprint_similarity({"string|void", "string|void"}), 1.0F);
    // The two share one type, a, out of the four that occur, so the result is 1/4.
    EXPECT_EQ(fingerprint_similarity({"a,b|c", "a|d"}), 0.25F);
    // Two fingerprints without types count as identical, where a plain ratio would divide 0 by 0.
    EXPECT_EQ(fingerprint_similarity({"|", "|"}), 1.0F);
    // Each has a single type and they share none, so the result is 0.
    EXPECT_EQ(fingerprint_similarity({"a|", "|b"}), 0.0F);
    // Pairs (1, 0.25, 0.25) in order, summed in 32 bits.
    EXPECT_EQ(fingerprint_similarity({"a,b|c", "a,b|c", "a|d"}), (1.0F + 0.25F + 0.25F) / 3.0F);
    // A single fingerprint forms no pair, so there is no value at all, which is not the same as a
    // similarity of 0.
    EXPECT_EQ(fingerprint_similarity({"a|b"}), std::nullopt);
}

// Records the types as parameters only, so the similarity of two such files depends on nothing but
// the lists passed in.
FileAnalysis with_fingerprint(std::string path, std::string name, std::vector<std::string> params) {
    FileAnalysis record = file(std::move(path), {{name, "function"}});
    for (std::string& type : params) {
        record.signature_uses.push_back(snapshot::SignatureUse{name, snapshot::SignatureUsage::parameter, type, std::nullopt});
    }
    return record;
}

TEST(ExactTwins, ClassesFollowPathsKindsAndSimilarity) {
    // at(0) throws if no group was formed, so a missing group fails the test and is not read past
    // the end.
    auto class_of = [](const std::vector<FileAnalysis>& files) { return twins_of(files).at(0).classification; };
    // Similarity 1/5 = 0.2: namesake.
    EXPECT_EQ(class_of({with_fingerprint("a.ts", "Pick", {"a"}), with_fingerprint("b.ts", "Pick", {"a", "b", "c", "d", "e"})}),
              TwinClassification::Namesake);
    // Similarity 2/5 = 0.4: duplicate.
    EXPECT_EQ(class_of({with_fingerprint("a.ts", "Pick", {"a", "b"}), with_fingerprint("b.ts", "Pick", {"a", "b", "c", "d", "e"})}),
              TwinClassification::Duplicate);
    // Different languages under ffi and ipc folders with the same kind make a mirror. Changing
    // just the kind, struct against type as in the next check, turns the same paths into a
    // namesake.
    EXPECT_EQ(class_of({file("src/ffi/user.rs", {{"User", "struct"}}), file("src/ipc/user.ts", {{"User", "struct"}})}),
              TwinClassification::Mirror);
    EXPECT_EQ(class_of({file("src/ffi/user.rs", {{"User", "struct"}}), file("src/ipc/user.ts", {{"User", "type"}})}),
              TwinClassification::Namesake);
}

// The import counts are made equal, so the other two rules decide: x.ts and y.ts are both shorter
// than a/b/c.ts, and x.ts wins as the earlier of the two. a/b/c.ts loses although it comes first
// in the list.
TEST(ExactTwins, CanonicalIsMostImportedThenShortestThenFirst) {
    FileAnalysis long_path = file("a/b/c.ts", {{"Token"}});
    FileAnalysis short_path = file("x.ts", {{"Token"}});
    FileAnalysis tie = file("y.ts", {{"Token"}});
    FileAnalysis user = file("u.ts", {});
    for (const char* target : {"a/b/c.ts", "x.ts", "y.ts"}) {
        // Three imports for each target, which gives the three locations equal counts. u.ts
        // exports nothing and so is no location itself.
        for (int i = 0; i < 3; ++i) user.imports.push_back(import_of(target, target, {named("Token")}));
    }
    const std::vector<ExactTwin> twins = twins_of({long_path, short_path, tie, user});
    ASSERT_EQ(twins.size(), 1u);
    EXPECT_FALSE(twins[0].locations[0].is_canonical);
    EXPECT_TRUE(twins[0].locations[1].is_canonical);
    EXPECT_FALSE(twins[0].locations[2].is_canonical);
}

// Gamma leads with three locations although it appears last. Beta and Alpha have two each and keep
// the order of a.ts, which is not alphabetical.
TEST(ExactTwins, LargerGroupsFirstEqualOnesInSnapshotOrder) {
    const std::vector<FileAnalysis> files = {file("a.ts", {{"Beta"}, {"Alpha"}}), file("b.ts", {{"Beta"}, {"Alpha"}}),
                                             file("c.ts", {{"Gamma"}}), file("d.ts", {{"Gamma"}}),
                                             file("e.ts", {{"Gamma"}})};
    EXPECT_EQ(names_of(twins_of(files)), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
}

// Only the text after the last dot counts, in exact case: "index.d.ts" is TypeScript, while "a.PY"
// is Other. A name without a dot has no extension, so "rs" is Other but ".rs" is Rust.
TEST(TwinLanguage, SourceExtensionClasses) {
    EXPECT_EQ(rank_source_extension("index.d.ts"), TwinLanguageClass::TypeScript);
    EXPECT_EQ(rank_source_extension("x.cjs"), TwinLanguageClass::JavaScript);
    EXPECT_EQ(rank_source_extension("x.cts"), TwinLanguageClass::Other);
    EXPECT_EQ(rank_source_extension("a.PY"), TwinLanguageClass::Other);
    EXPECT_EQ(rank_source_extension("rs"), TwinLanguageClass::Other);
    EXPECT_EQ(rank_source_extension(".rs"), TwinLanguageClass::Rust);
    EXPECT_EQ(rank_source_extension("main.go"), TwinLanguageClass::Go);
}

TEST(TwinLanguage, GroupClasses) {
    // Builds a group by hand, with no index or files behind it, so the class can depend only on
    // the paths, the kinds and the similarity.
    auto twin = [](std::vector<std::pair<std::string, std::string>> locations, std::optional<float> similarity) {
        ExactTwin group;
        for (auto& [path, kind] : locations) group.locations.push_back(TwinLocation{path, 1, kind, 0, false, std::nullopt});
        group.signature_similarity = similarity;
        return group;
    };
    EXPECT_EQ(classify_twin_group_language(twin({{"a.ts", "f"}, {"b.tsx", "f"}}, std::nullopt)),
              TwinLanguageClass::TypeScript);
    // .ts and .tsx are one language class, but .ts and .js are two, which makes the group
    // cross-language.
    EXPECT_EQ(classify_twin_group_language(twin({{"a.ts", "f"}, {"b.js", "f"}}, std::nullopt)),
              TwinLanguageClass::CrossLanguage);
    // Differing kinds decide before the language does: both files are Rust, yet the group is a
    // namesake.
    EXPECT_EQ(classify_twin_group_language(twin({{"a.rs", "struct"}, {"b.rs", "fn"}}, std::nullopt)),
              TwinLanguageClass::Namesake);
    // A similarity of exactly 0 makes a namesake, while 0.01 already leaves the language class in
    // place. A missing similarity is not treated as 0, as the TypeScript pair above shows.
    EXPECT_EQ(classify_twin_group_language(twin({{"a.py", "f"}, {"b.py", "f"}}, 0.0F)), TwinLanguageClass::Namesake);
    EXPECT_EQ(classify_twin_group_language(twin({{"a.py", "f"}, {"b.py", "f"}}, 0.01F)), TwinLanguageClass::Python);
    // A group without locations must still give a class, here Other.
    EXPECT_EQ(classify_twin_group_language(ExactTwin{}), TwinLanguageClass::Other);
}

}  // namespace
}  // namespace corv::analyzer::findings
