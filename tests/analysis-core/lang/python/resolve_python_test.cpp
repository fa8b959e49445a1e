// Python source roots and module resolution on fixture repositories:
// packages, stubs, namespace packages, relative imports and the roots found
// from packaging files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lang/python/resolve_python.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

ResolverContext python_context() {
    ResolverContext context;
    // "ts" is there for the `ui` case, where a directory without Python resolves to its
    // `index.ts`.
    context.extensions = make_extension_set(std::vector<std::string>{"py", "pyi", "ts"});
    return context;
}

TEST(PythonRoots, PackagingFilesSrcPoetryAndExtraRoots) {
    testing::TempDir dir;
    // The expected paths are built on the canonical root because the detected roots come back
    // canonical, even though the call below passes the path as the temporary directory gives it.
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"svc/pyproject.toml", ""},
        {"web/package.json", "{}"},
        {"api/app/__init__.py", ""},
        {"src/mypkg/__init__.py", ""},
        {"lib/found/x.py", ""},
        {"pyproject.toml",
         "[tool.poetry]\npackages = [{ include = \"mypkg\", from = \"src\" }, { include = \"absent\" }]\n"
         "[tool.setuptools.packages.find]\nwhere = [\"lib\", \"nowhere\"]\n"},
    });
    ::testing::internal::CaptureStderr();
    std::vector<fs::path> roots = detect_python_roots(dir.path(), {"lib/found", "missing"});
    std::string err = ::testing::internal::GetCapturedStderr();
    // The list is in path order, not order of discovery. `api` is a root because it holds the
    // package `app`, and `web` is missing because a `package.json` doesn't mark a Python root.
    EXPECT_EQ(roots, (std::vector<fs::path>{root, root / "api", root / "lib", root / "lib/found", root / "src",
                                            root / "src/mypkg", root / "svc"}));
    // The whole of stderr is compared, so the `absent` and `nowhere` entries of the packaging file
    // must be dropped silently. Only a root asked for by the caller earns a warning.
    EXPECT_EQ(err, "[corvane][warn] --py-root 'missing' not found under " + root.string() + "; skipping\n");
}

TEST(PythonRoots, ABrokenPyprojectAddsNothing) {
    testing::TempDir dir;
    // The table header is never closed, so parsing fails. The call must still return, with the
    // repository root as the single entry.
    dir.write("pyproject.toml", "[tool.poetry\n");
    EXPECT_EQ(detect_python_roots(dir.path(), {}), std::vector<fs::path>{fs::canonical(dir.path())});
}

struct ModuleCase {
    std::string module;
    std::string importing_file;  // relative to the root; empty for an absolute import
    std::optional<std::string> expected;
};

TEST(ResolvePython, PackagesModulesAndNamespaces) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"app/__init__.py", ""},
        {"app/api/__init__.py", ""},
        {"app/api/routes.py", ""},
        {"app/models/user.py", ""},
        {"stubs/__init__.pyi", ""},
        {"pkg/mod.py", ""},
        {"pkg/mod/__init__.py", ""},
        {"plugins/extra/tool.py", ""},
        {"ui/index.ts", ""},
        {"a/core/__init__.py", ""},
        {"a/b/c/x.py", ""},
        {"core/__init__.py", ""},
        {"src/mypkg/__init__.py", ""},
    });
    // The `mypkg` case depends on this step finding `src` as a root; the repository root alone
    // would not resolve it.
    std::vector<fs::path> roots = detect_python_roots(root, {});
    ResolverContext context = python_context();
    // The first dot means the importing file's own directory and each further dot goes one up.
    // From `a/b/c/x.py`, `...core` climbs c, b, a and finds `a/core`, while `....core` reaches the
    // repository root and finds `core`. `app/models` has no `__init__.py`, yet modules inside it
    // still resolve.
    std::vector<ModuleCase> cases = {
        {"app.models.user", "", "app/models/user.py"},
        {"app.api", "", "app/api/__init__.py"},
        {"stubs", "", "stubs/__init__.pyi"},
        {"pkg.mod", "", "pkg/mod/__init__.py"},  // the directory wins over the module file
        {"plugins", "", "plugins"},              // a namespace package
        {"ui", "", "ui/index.ts"},               // no Python inside: index probing
        {"mypkg", "", "src/mypkg/__init__.py"},  // found under the src root
        {"missing", "", std::nullopt},
        {".", "app/api/routes.py", "app/api/__init__.py"},
        {"..models.user", "app/api/routes.py", "app/models/user.py"},
        {"...core", "a/b/c/x.py", "a/core/__init__.py"},
        {"....core", "a/b/c/x.py", "core/__init__.py"},
        {"models", "app/api/routes.py", std::nullopt},  // not relative
    };
    for (const ModuleCase& c : cases) {
        std::optional<std::string> answer =
            c.importing_file.empty()
                ? resolve_python_absolute_import(c.module, roots, root, context)
                : resolve_python_relative_import(c.module, root / c.importing_file, root, context);
        EXPECT_EQ(answer, c.expected) << c.module << " from " << c.importing_file;
    }
    // Without "py" in the extension set module files are not found.
    EXPECT_EQ(resolve_python_absolute_import("app.models.user", roots, root, ResolverContext{}), std::nullopt);
}

TEST(DirContainsPython, LinksOutOfTheRootAreNotFollowedAndLoopsEnd) {
    testing::TempDir outside;
    outside.write("lib/code.py", "");
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "ns/inner");
    // `code.py` behind this link is the only Python file reachable from `ns`, so following the
    // link would turn the first expectation true.
    fs::create_directory_symlink(outside.path() / "lib", root / "ns/inner/escape");
    // Points back at its own ancestor, so a walk that followed links without a check would not
    // end.
    fs::create_directory_symlink(root / "ns", root / "ns/inner/loop");
    // Written before the first probe: a scan's probes take the tree as fixed.
    testing::write_fixture_files(root, {{"deep/a/b/c/d/e/m.pyi", ""}});
    PathProbes probes;
    EXPECT_FALSE(dir_contains_python(root / "ns", root, probes));
    // The stub lies five directories below `deep`, which shows that the search goes down the tree
    // and that `.pyi` counts as Python.
    EXPECT_TRUE(dir_contains_python(root / "deep", root, probes));
    // A directory that doesn't exist answers false instead of throwing.
    EXPECT_FALSE(dir_contains_python(root / "missing", root, probes));
}

}  // namespace
}  // namespace corv::analyzer
