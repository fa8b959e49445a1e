// tsconfig loading: the nearest file, the extends chain (cycles included)
// and the per-root diagnostics object.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lang/js/tsconfig.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Runs the tsconfig loader on small files written to a temporary directory and compares whole
// results: the path found, the merged JSON document or the diagnostics object. Each test builds
// its own tree, so no state passes from one to the next. The second path argument bounds how far
// the loader may climb or follow "extends". The records made by files_named carry paths only; they
// are matched against include and exclude and need not exist on disk. Where a warning is part of
// the result, stderr is captured around the call.
std::vector<snapshot::FileAnalysis> files_named(std::initializer_list<const char*> paths) {
    std::vector<snapshot::FileAnalysis> files;
    for (const char* path : paths) files.push_back(new_file_analysis(path));
    return files;
}

TEST(Tsconfig, NearestFileInAnAncestor) {
    testing::TempDir dir;
    // Expected paths are built from this same canonical root, so a symlink in the temporary
    // directory's path cannot make equal files compare unequal.
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {{"tsconfig.json", "{}"}, {"packages/app/src/a.ts", ""}});
    // packages/app holds no tsconfig.json, so the search climbs through packages to the root. The
    // next call starts at the boundary itself, which shows that the boundary directory is still
    // searched.
    EXPECT_EQ(find_nearest_tsconfig(root / "packages/app", root), root / "tsconfig.json");
    EXPECT_EQ(find_nearest_tsconfig(root, root), root / "tsconfig.json");
}

TEST(Tsconfig, ExtendsMergesCompilerOptionsOnly) {
    testing::TempDir dir;
    // Unquoted keys and single quotes are not strict JSON, so these texts also need the lenient
    // parser.
    testing::write_fixture_files(dir.path(), {
        {"base.json", "{ include: ['base/**'], compilerOptions: { strict: true, target: 'es5', paths: { a: ['x'] } } }"},
        {"tsconfig.json", "{ extends: './base.json', compilerOptions: { target: 'es2020', paths: { b: ['y'] } } }"},
    });
    std::optional<nlohmann::json> document = follow_tsconfig_extends(dir.path() / "tsconfig.json", fs::canonical(dir.path()));
    ASSERT_TRUE(document);
    const nlohmann::json& options = (*document)["compilerOptions"];
    // strict is set in the base alone and is inherited; target is set in both files and the
    // extending file wins, es2020 over es5.
    EXPECT_EQ(options["strict"], true);
    EXPECT_EQ(options["target"], "es2020");
    // The merge is one level deep: the child's paths replaces the base's object whole, so the
    // base's key "a" is gone instead of standing beside "b".
    EXPECT_EQ(options["paths"], (nlohmann::json{{"b", {"y"}}}));
    EXPECT_FALSE(document->contains("include"));
}

TEST(Tsconfig, AnExtendsCycleEnds) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {
        {"a.json", "{ extends: './b.json', compilerOptions: { fromA: 1 } }"},
        {"b.json", "{ extends: './a.json', compilerOptions: { fromB: 2 } }"},
        {"self.json", "{ extends: './self.json', compilerOptions: { own: 3 } }"},
    });
    // a.json leads to b.json and back to a.json. The second visit to a.json has to end the walk,
    // while the options gathered from both files are kept.
    std::optional<nlohmann::json> a = follow_tsconfig_extends(dir.path() / "a.json", fs::canonical(dir.path()));
    ASSERT_TRUE(a);
    EXPECT_EQ((*a)["compilerOptions"], (nlohmann::json{{"fromA", 1}, {"fromB", 2}}));
    std::optional<nlohmann::json> self = follow_tsconfig_extends(dir.path() / "self.json", fs::canonical(dir.path()));
    ASSERT_TRUE(self);
    EXPECT_EQ((*self)["compilerOptions"], (nlohmann::json{{"own", 3}}));
    // A missing starting file gives an empty optional, whereas a cycle still gives a document.
    EXPECT_FALSE(follow_tsconfig_extends(dir.path() / "missing.json", fs::canonical(dir.path())));
}

// A tsconfig once pulled `paths` from ../outside/base.json: an "extends"
// above the project is not read, and one warning names it. A monorepo's
// shared base above the scanned package stays reachable inside the project.
TEST(Tsconfig, ExtendsIsReadOnlyInsideTheProject) {
    testing::TempDir dir;
    const fs::path top = fs::canonical(dir.path());
    testing::write_fixture_files(top, {
        {"tsconfig.json", "{}"},
        {"outside/base.json", "{ compilerOptions: { paths: { '@etc/*': ['/etc/*'] } } }"},
        {"repo/tsconfig.base.json", "{ compilerOptions: { strict: true } }"},
        {"repo/packages/app/tsconfig.json", "{ extends: '../../tsconfig.base.json', compilerOptions: { own: 1 } }"},
        {"repo/packages/app/escape.json", "{ extends: '../../../outside/base.json', compilerOptions: { own: 1 } }"},
    });
    // The project root lies one level below the temporary directory, so that top/tsconfig.json and
    // top/outside are real files just above it.
    const fs::path repo = top / "repo";
    const fs::path app = repo / "packages/app";
    struct Case {
        const char* file;
        fs::path boundary;
        nlohmann::json options;
        bool warned;
    };
    // From repo/packages/app, "../../tsconfig.base.json" is repo/tsconfig.base.json: inside when
    // the boundary is repo, outside when it is app. The first two rows therefore load the same
    // file and differ in boundary only. escape.json climbs one level more, to
    // top/outside/base.json, which is beyond even the wider boundary.
    const Case cases[] = {
        {"tsconfig.json", repo, {{"own", 1}, {"strict", true}}, false},
        {"tsconfig.json", app, {{"own", 1}}, true},  // the package alone is the project
        {"escape.json", repo, {{"own", 1}}, true},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        std::optional<nlohmann::json> document = follow_tsconfig_extends(app / c.file, c.boundary);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // A refused base does not fail the load: the file's own options still come back.
        ASSERT_TRUE(document) << c.file;
        EXPECT_EQ((*document)["compilerOptions"], c.options) << c.file;
        if (c.warned) {
            EXPECT_TRUE(err.starts_with("[corvane][warn] tsconfig extends outside the project root not read: ")) << err;
            // One newline means one warning line for the refused file.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    // app/src was never created; the lookup works on the path and climbs from it to the boundary,
    // where the file is.
    EXPECT_EQ(find_nearest_tsconfig(app / "src", app), app / "tsconfig.json");
    // repo has only tsconfig.base.json, a name the search does not accept, and the tsconfig.json
    // one level up must stay out of reach.
    EXPECT_EQ(find_nearest_tsconfig(repo, repo), std::nullopt) << "no climb above the project";
}

TEST(Tsconfig, DiagnosticsOfARoot) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    // Five aliases are written but three count: "@empty" has no target and "@num" has a target
    // that is not a string. The 3 in include is dropped for the same reason, leaving includeCount
    // at 1.
    testing::write_fixture_files(root, {
        {"tsconfig.json",
         "{\n  // comment\n  compilerOptions: { paths: {\n"
         "    '~/*': ['./lib/*'], '@x': ['./src/*'], '@/*': ['./missing/*'], '@empty': [], '@num': [1],\n"
         "  }, },\n"
         "  include: ['src/**/*', 3], exclude: ['src/gen/**', '[bad'],\n}"},
        {"src/a.ts", ""},
    });
    nlohmann::json diagnostics = load_tsconfig(
        root, root, files_named({"src/a.ts", "src/gen/b.ts", "scripts/c.ts", "d.ts", "e.ts", "f.ts", "g.ts", "h.ts",
                           "i.ts", "j.ts", "k.ts"}));
    // Paths are joined without being normalised, so the "/." of the base and the "./" of a target
    // both stay in the resolved text.
    std::string base = root.string() + "/.";
    nlohmann::json expected = {
        {"aliasCount", 3},
        {"aliases",
         {{{"alias", "@/*"}, {"exists", false}, {"resolved", base + "/./missing"}, {"target", "./missing/*"}},
          {{"alias", "@x"}, {"exists", true}, {"resolved", base + "/./src"}, {"target", "./src/*"}},
          {{"alias", "~/*"}, {"exists", false}, {"resolved", base + "/./lib"}, {"target", "./lib/*"}}}},
        {"baseUrl", base},
        {"excludeCount", 2},
        {"excludedSamples", {"src/gen/b.ts"}},
        {"found", true},
        {"includeCount", 1},
        {"outsideIncludeSamples", {"scripts/c.ts", "d.ts", "e.ts", "f.ts", "g.ts", "h.ts", "i.ts", "j.ts"}},
        {"unresolvedAliases",
         {{{"alias", "@/*"}, {"exists", false}, {"resolved", base + "/./missing"}, {"target", "./missing/*"}},
          {{"alias", "~/*"}, {"exists", false}, {"resolved", base + "/./lib"}, {"target", "./lib/*"}}}},
    };
    ::testing::internal::CaptureStderr();
    diagnostics = load_tsconfig(root, root, files_named({"src/a.ts", "src/gen/b.ts", "scripts/c.ts", "d.ts", "e.ts", "f.ts",
                                                   "g.ts", "h.ts", "i.ts", "j.ts", "k.ts"}));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(diagnostics, expected);
    EXPECT_TRUE(err.starts_with("[corvane][warn] invalid glob '[bad': ")) << err;
}

TEST(Tsconfig, NotFoundAndUnparsable) {
    testing::TempDir dir;
    // No file and an unparsable file give the same answer, and comparing the whole object shows
    // that no other key is set.
    EXPECT_EQ(load_tsconfig(dir.path(), fs::canonical(dir.path()), {}), (nlohmann::json{{"found", false}}));
    dir.write("tsconfig.json", "{ not json5 ");
    EXPECT_EQ(load_tsconfig(dir.path(), fs::canonical(dir.path()), {}), (nlohmann::json{{"found", false}}));
    dir.write("tsconfig.json", "{}");
    nlohmann::json found = load_tsconfig(dir.path(), fs::canonical(dir.path()), files_named({"a.ts"}));
    EXPECT_EQ(found["found"], true);
    // Without an include list no file can lie outside it; the key is still there, as an empty
    // array.
    EXPECT_EQ(found["outsideIncludeSamples"], nlohmann::json::array());
}

}  // namespace
}  // namespace corv::analyzer
