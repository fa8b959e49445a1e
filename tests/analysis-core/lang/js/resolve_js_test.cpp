// JavaScript and TypeScript import resolution on fixture repositories:
// relative specifiers and index files, tsconfig paths with captures and
// baseUrl, package exports, SvelteKit and Vite aliases, memoisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "lang/js/resolve_js.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Fills in nothing but the extension set, so the project boundary stays at its default, which
// confines resolution to the scanned root. Probe results are remembered across calls made with one
// context, so a test that changes the files and wants to see the change has to build a new one
// here.
ResolverContext context_with(std::vector<std::string> extensions) {
    ResolverContext context;
    context.extensions = make_extension_set(extensions);
    return context;
}

// The order of this list carries no priority: probing follows an order of its own, as
// ExtensionsAreProbedInOneFixedOrder shows.
const std::vector<std::string> kScriptExtensions = {"ts", "tsx", "js", "jsx", "svelte", "vue"};

// Resolves a relative specifier the way callers do: joined to the importing
// file's directory, then probed.
std::optional<std::string> resolve_relative(const fs::path& root, const std::string& from_dir,
                                            const std::string& specifier, const ResolverContext& context) {
    // The joined path is passed on with its dots still in it: "src/button" and "../util" give
    // root/src/button/../util, which the resolver has to reduce to src/util.ts. The answer is
    // relative to root. An absolute specifier would replace the whole left side, as path's
    // operator/ does.
    return resolve_js_index_file(root / from_dir / specifier, root, context);
}

TEST(ResolveJsIndexFile, FilesIndexFilesAndDirectories) {
    testing::TempDir dir;
    // Results go by canonical paths, as the symlink case further down shows, so the root has to be
    // canonical too; otherwise a file below a symlinked temporary directory might not be
    // recognised as lying inside it.
    fs::path root = fs::canonical(dir.path());
    dir.write("src/button/index.tsx", "");
    dir.write("src/util.ts", "");
    fs::create_directories(root / "src/empty");
    ResolverContext context = context_with(kScriptExtensions);
    EXPECT_EQ(resolve_relative(root, "src", "./button", context), "src/button/index.tsx");
    // A directory without an index file still resolves, to the directory itself, so a caller
    // cannot take a non-empty answer for a file.
    EXPECT_EQ(resolve_relative(root, "src", "./empty", context), "src/empty");
    // A specifier that already has a script extension is never given another,
    // and is no directory's index; a missing script name stands for the
    // TypeScript file of its stem.
    EXPECT_EQ(resolve_relative(root, "src", "./button.js", context), std::nullopt);
    EXPECT_EQ(resolve_relative(root, "src", "./util.js", context), "src/util.ts");
    EXPECT_EQ(resolve_relative(root, "src", "./util", context), "src/util.ts");
    EXPECT_EQ(resolve_relative(root, "src/button", "../util", context), "src/util.ts");
    // Without an extension set only existing paths are found.
    EXPECT_EQ(resolve_relative(root, "src", "./util", ResolverContext{}), std::nullopt);
    EXPECT_EQ(resolve_relative(root, "src", "./util.ts", ResolverContext{}), "src/util.ts");

    // Now src/button.ts stands beside src/button/index.tsx, and the file wins over the directory's
    // index. The context used so far has already answered "./button" and would repeat
    // src/button/index.tsx, hence the fresh one with the same extensions.
    dir.write("src/button.ts", "");
    ResolverContext fresh = context_with(kScriptExtensions);
    EXPECT_EQ(resolve_relative(root, "src", "./button", fresh), "src/button.ts");
}

TEST(ResolveJsIndexFile, ExtensionsAreProbedInOneFixedOrder) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    dir.write("x.js", "");
    dir.write("x.ts", "");
    dir.write("x.zzz", "");
    dir.write("y.aaa", "");
    dir.write("y.zzz", "");
    // Both lists hold the same extensions in opposite order. If the caller's order counted, the
    // first would give x.js and the second x.zzz; both must give x.ts, which also shows that an
    // extension unknown to the default list loses to the known ones.
    for (const std::vector<std::string>& order : {std::vector<std::string>{"js", "ts", "zzz"},
                                                  std::vector<std::string>{"zzz", "ts", "js"}}) {
        EXPECT_EQ(resolve_js_index_file(root / "x", root, context_with(order)), "x.ts");
    }
    // Extensions outside the default list come after it, in byte order.
    EXPECT_EQ(resolve_js_index_file(root / "y", root, context_with({"zzz", "aaa"})), "y.aaa");
}

// Inside the project but outside the scanned root (a monorepo package):
// the canonical absolute path. Outside the project: nothing, not probed.
TEST(ResolveJsIndexFile, PathsOutsideTheRootResolveOnlyInsideTheProject) {
    // The project holds two siblings, shared and app, and only app is scanned. What differs
    // between the two halves of the test is the boundary: the wide context moves it up to the
    // project, the narrow one leaves it at the root.
    testing::TempDir project;
    project.write("shared/lib.ts", "");
    project.write("app/main.ts", "");
    const fs::path canonical_project = fs::canonical(project.path());
    const fs::path root = canonical_project / "app";
    const fs::path shared = canonical_project / "shared/lib.ts";
    // The link makes linked/lib look like a path below the root while its target lies outside. The
    // answer has to follow the target, so the lexical path alone must not decide whether a file is
    // inside.
    fs::create_directory_symlink(canonical_project / "shared", root / "linked");

    ResolverContext wide = context_with({"ts"});
    wide.boundary = canonical_project;
    EXPECT_EQ(resolve_js_index_file(root / "../shared/lib", root, wide), shared.string());
    EXPECT_EQ(resolve_js_index_file(root / "linked/lib", root, wide), shared.string());

    const ResolverContext narrow = context_with({"ts"});  // the root is the project
    // The shared file exists, so an empty answer for the first two paths comes from the boundary
    // and not from a failed probe. The last path climbs more levels than needed: at the file
    // system root ".." stays where it is, so the surplus steps still end at /etc.
    for (const fs::path& escape : {root / "../shared/lib", root / "linked/lib", fs::path("/etc/os-release"),
                                   root / "../../../../../../../etc/os-release"}) {
        EXPECT_EQ(resolve_js_index_file(escape, root, narrow), std::nullopt) << escape;
    }
}

// The Vite alias on its own does not bring a resolver into being; the tsconfig does. Callers get a
// null pointer in that case and have to test for it before resolving, which is why the fixtures
// below write at least an empty "{}" tsconfig.
TEST(LoadJsAliases, NoTsconfigMeansNoResolver) {
    testing::TempDir dir;
    dir.write("vite.config.ts", "export default { resolve: { alias: { '@': './src' } } }");
    EXPECT_EQ(load_js_aliases(fs::canonical(dir.path()), fs::canonical(dir.path())), nullptr);
}

struct Case {
    std::string specifier;
    std::optional<std::string> expected;
};

// The cases share one resolver and one context, so they also share remembered answers. An expected
// nullopt means unresolved, and the specifier is printed on failure because the line number is the
// same for each case.
void expect_cases(const JsImportResolver& resolver, const ResolverContext& context, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_js_import(resolver, c.specifier, context), c.expected) << c.specifier;
    }
}

TEST(ResolveJsImport, TsconfigPathsBaseUrlAndExports) {
    testing::TempDir outside;
    // A real file outside the project. As it exists, the empty answer for "@shared/tool" can only
    // be due to where it lies; the tsconfig below names its directory by absolute path.
    outside.write("shared/tool.ts", "");
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    std::string shared = (fs::canonical(outside.path()) / "shared").string();
    testing::write_fixture_files(root, {
        {"tsconfig.base.json", "{ compilerOptions: { baseUrl: '.', paths: { '@/*': ['src/*'] } } }"},
        {"tsconfig.json",
         "// comments and trailing commas are fine\n"
         "{ extends: './tsconfig.base.json', compilerOptions: { paths: {\n"
         "  '@/*': ['missing/*', 'src/*'],\n"
         "  '*': ['types/*'],\n"
         "  '@app/*': ['app/*'],\n"
         "  'a/*/b/*': ['lib/*/sub/*'],\n"
         "  'exact': ['src/exact.ts'],\n"
         "  '@shared/*': ['" + shared + "/*'],\n"
         "}, }, }"},
        {"package.json", R"({"exports": {"./utils": "./dist/utils.js", "#internal": {"types": 1, "import": "./src/internal.ts"}}})"},
        {"src/lib/api.ts", ""},
        {"src/exact.ts", ""},
        {"src/internal.ts", ""},
        {"src/plain.ts", ""},
        {"dist/utils.js", ""},
        {"types/@app/x.ts", ""},
        {"app/x.ts", ""},
        {"app/only.ts", ""},
        {"lib/x/sub/y.ts", ""},
    });
    // Loading reads the configuration files, so the fixtures must be on disk before this call.
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(root, root);
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver->base_dir, root);
    ResolverContext context = context_with(kScriptExtensions);
    expect_cases(*resolver, context,
                 {
                     {"@/lib/api", "src/lib/api.ts"},
                     {"@\\lib\\api", "src/lib/api.ts"},
                     {"exact", "src/exact.ts"},
                     {"@app/x", "types/@app/x.ts"},  // "*" sorts before "@app/*"
                     {"@app/only", "app/only.ts"},
                     {"a/x/b/y", "lib/x/sub/y.ts"},
                     {"#internal", "src/internal.ts"},
                     {"./utils", std::nullopt},  // relative specifiers never reach the exports
                     {"src/plain", "src/plain.ts"},  // base URL fallback
                     {"/src/plain", "src/plain.ts"},
                     {"@shared/tool", std::nullopt},  // outside the project: never probed
                     {"react", std::nullopt},
                     {"$lib", std::nullopt},
                 });
}

TEST(ResolveJsImport, SvelteKitAndViteAliases) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"tsconfig.json", "{}"},
        {"svelte.config.js",
         "export default { kit: { alias: {\n  $components: './src/components',\n  '$outside': '../elsewhere'\n} } };"},
        {"vite.config.ts",
         "export default defineConfig({\n  resolve: {\n    alias: {\n"
         "      '@': path.resolve(__dirname, './src'),\n"
         "      '@components': './src/components',\n"
         "    }\n  }\n});\n"},
        {"src/components/Nav.svelte", ""},
        {"src/components/Button.vue", ""},
        {"src/vue/runtime.ts", ""},
        {"src/lib/utils.ts", ""},
    });
    // Creates the directory '$outside' points at, so the alias cannot fall away merely because its
    // target is missing.
    fs::create_directories(root.parent_path() / "elsewhere");
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(root, root);
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver->aliases.size(), 2u);
    ResolverContext context = context_with(kScriptExtensions);
    // "$lib" is not configured here, yet it leads to src/lib once a Svelte configuration exists.
    // '@' matches as a bare prefix: "@vue/runtime" leaves vue/runtime, which is looked up under
    // src. The framework's own modules have no file; they come back as their specifier behind
    // "__virtual__/", so callers must not open such an answer as a path.
    expect_cases(*resolver, context,
                 {
                     {"$components/Nav", "src/components/Nav.svelte"},
                     {"$lib/utils", "src/lib/utils.ts"},
                     {"$outside/x", std::nullopt},  // a SvelteKit alias outside the root is dropped
                     {"@components/Button", "src/components/Button.vue"},
                     {"@vue/runtime", "src/vue/runtime.ts"},
                     {"$app/stores", "__virtual__/$app/stores"},
                     {"$env/static/public", "__virtual__/$env/static/public"},
                     {"$service-worker", "__virtual__/$service-worker"},
                 });
    // The directory lies beside the temporary directory, not inside it, so it is removed by hand.
    fs::remove_all(root.parent_path() / "elsewhere");
}

TEST(ResolveJsImport, ViteArrayFormAddsOnlyNewKeys) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    // The key '@' occurs twice in the array and the first entry must hold. Were the second to
    // replace it, "@/a" would be looked up in ./other, where there is no file, and would come back
    // empty.
    testing::write_fixture_files(root, {
        {"tsconfig.json", "{}"},
        {"vite.config.js",
         "export default { resolve: { alias: [\n"
         "  { find: '@', replacement: './src' },\n"
         "  { find: '@', replacement: './other' },\n"
         "] } }\n"},
        {"src/a.ts", ""},
    });
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(root, root);
    ASSERT_NE(resolver, nullptr);
    expect_cases(*resolver, context_with({"ts"}), {{"@/a", "src/a.ts"}});
}

TEST(ResolveJsImport, AnswersAreRememberedPositiveAndNegative) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"tsconfig.json", "{ compilerOptions: { paths: { '@/*': ['src/*'] } } }"},
        {"src/a.ts", ""},
    });
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(root, root);
    ASSERT_NE(resolver, nullptr);
    ResolverContext context = context_with({"ts"});
    // These three lookups fill the memory: a hit, a miss and a relative probe. Their order before
    // the file swap is essential, as a question first asked afterwards would be answered from the
    // changed directory.
    EXPECT_EQ(resolve_js_import(*resolver, "@/a", context), "src/a.ts");
    EXPECT_EQ(resolve_js_import(*resolver, "@/b", context), std::nullopt);
    EXPECT_EQ(resolve_relative(root, "src", "./a", context), "src/a.ts");
    // Swaps the files, so each of the answers above is now untrue on disk: a.ts is gone and b.ts
    // has appeared. Repeated answers can therefore come only from memory.
    fs::remove(root / "src/a.ts");
    testing::write_fixture_files(root, {{"src/b.ts", ""}});
    // The file system is not asked again within one scan (relative
    // specifiers are not memoised, but their probes are).
    EXPECT_EQ(resolve_js_import(*resolver, "@/a", context), "src/a.ts");
    EXPECT_EQ(resolve_js_import(*resolver, "@/b", context), std::nullopt);
    EXPECT_EQ(resolve_relative(root, "src", "./a", context), "src/a.ts");
    // Another extension set has answers of its own.
    EXPECT_EQ(resolve_js_import(*resolver, "@/b", context_with({"ts", "js"})), "src/b.ts");
}

// The resolver is taken by const reference, as expect_cases shows, yet it remembers answers, so
// callers on several threads rely on the lookup to guard that memory itself. Eight threads make 50
// identical lookups each, 400 in all, racing to store the first answer and to read it afterwards.
TEST(ResolveJsImport, ConcurrentCallersShareTheMemo) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"tsconfig.json", "{ compilerOptions: { paths: { '@/*': ['src/*'] } } }"},
        {"src/a.ts", ""},
    });
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(root, root);
    ASSERT_NE(resolver, nullptr);
    ResolverContext context = context_with({"ts"});
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized after, so each thread can write its own
    // element without a lock. The lambda copies index because the loop goes on changing it; the
    // answers are read only after the joins.
    std::vector<std::optional<std::string>> answers(8);
    for (std::size_t index = 0; index < answers.size(); ++index) {
        threads.emplace_back([&, index] {
            for (int round = 0; round < 50; ++round) answers[index] = resolve_js_import(*resolver, "@/a", context);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, "src/a.ts");
}

// The extension check ignores case. A name that is nothing but a leading dot and letters, such as
// ".ts", has no extension, and neither has "..". "$lib/x" is not virtual because it stands for
// real files under src/lib.
TEST(JsFamily, ExtensionsAndVirtualModules) {
    EXPECT_TRUE(has_js_family_extension("a/b.TSX"));
    EXPECT_TRUE(has_js_family_extension("x.svelte"));
    EXPECT_FALSE(has_js_family_extension(".ts"));
    EXPECT_FALSE(has_js_family_extension("a/b.css"));
    EXPECT_FALSE(has_js_family_extension(".."));
    EXPECT_TRUE(is_sveltekit_virtual_module("$service-worker"));
    EXPECT_FALSE(is_sveltekit_virtual_module("$lib/x"));
}

}  // namespace
}  // namespace corv::analyzer

namespace corv::analyzer {
namespace {

// The cut falls at the first '?' or '#', except that a '#' in first place belongs to the name. So
// "./icon.svg?url#x" ends before "?url", and "#lib/x?raw" keeps its leading '#' but still loses
// "?raw".
TEST(SpecifierFilePart, CutsBundlerSuffixesButNotAnImportsKey) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"./worker.ts?worker", "./worker.ts"},
        {"./w.ts?sharedworker&type=module", "./w.ts"},
        {"./icon.svg?url#x", "./icon.svg"},
        {"./theme.css#dark", "./theme.css"},
        {"#internal/db", "#internal/db"},
        {"#lib/x?raw", "#lib/x"},
        {"./plain", "./plain"},
    };
    for (const auto& [written, file] : cases) EXPECT_EQ(specifier_file_part(written), file) << written;
}

TEST(ResolveJsIndexFile, DeclarationFilesComeAfterTheOrdinaryExtensions) {
    testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    dir.write("src/types.d.ts", "");
    dir.write("src/both.d.ts", "");
    dir.write("src/both.ts", "");
    dir.write("src/module.d.mts", "");
    // The set does not name d.ts or d.mts; declaration files are probed without being asked for.
    // They come last, so both.ts hides both.d.ts. A missing module.mjs is answered by
    // module.d.mts, much as a missing .js name is by its .ts file.
    const ResolverContext context = context_with(kScriptExtensions);
    EXPECT_EQ(resolve_js_index_file(root / "src/types", root, context), "src/types.d.ts");
    EXPECT_EQ(resolve_js_index_file(root / "src/both", root, context), "src/both.ts");
    EXPECT_EQ(resolve_js_index_file(root / "src/module", root, context), "src/module.d.mts");
    EXPECT_EQ(resolve_js_index_file(root / "src/module.mjs", root, context), "src/module.d.mts");
}

}  // namespace
}  // namespace corv::analyzer
