// The Python analyser's text routines: parameter lists, `__all__` lists,
// route method lists, ASCII slices, function starts, module resolution with
// the standard-library set, and from-import statements turned into imports,
// re-exports and exports (star targets read only below the root).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lang/python/helpers.h"
#include "tests/analysis-core/lang/python/python_fixture.h"

namespace corv::lang::python {
namespace {

namespace fs = std::filesystem;
using testing::PythonFixture;

// Calls the Python text routines directly and compares their results with short strings, so that a
// failing case shows the whole difference at once. The small printers here flatten parameters,
// re-exports and exports into such strings, and the parameterised tests hold their expected values
// in the same form. Import tests need real files to resolve against, so they build a temporary
// tree first and pass its settings along with the statement. In the parameter form, "a: int = 1"
// reads "a:int=;", which shows that a default exists but not its value.
std::string params_text(const std::vector<snapshot::ParamInfo>& params) {
    std::string out;
    for (const snapshot::ParamInfo& param : params) {
        out += param.name;
        if (param.type_annotation) out += ":" + *param.type_annotation;
        if (param.has_default) out += "=";
        out += ";";
    }
    return out;
}

struct ParamsCase {
    std::string text;
    std::string expected;
};

class PythonParams : public ::testing::TestWithParam<ParamsCase> {};

TEST_P(PythonParams, SplitsAndParses) {
    EXPECT_EQ(params_text(split_python_params(GetParam().text)), GetParam().expected);
}

// Commas inside brackets do not split, so Dict[str, int] stays in one annotation. A bare * or **
// gives no parameter, while / is kept as one. In the Callable case the default f(1, 2) also holds
// a comma that must not split, and the final "x:" has a colon but no type, so it prints as plain
// "x;".
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonParams,
    ::testing::Values(ParamsCase{"self, a: int = 1, *args, b: Dict[str, int] = {}, **kw",
                                 "self;a:int=;*args;b:Dict[str, int]=;**kw;"},
                      ParamsCase{"a, *, b", "a;b;"}, ParamsCase{"", ""}, ParamsCase{"a, /, b", "a;/;b;"},
                      ParamsCase{"cb: Callable[[int, str], None] = f(1, 2), x:", "cb:Callable[[int, str], None]=;x;"},
                      ParamsCase{"**", ""}));

struct AllCase {
    std::string text;
    std::vector<std::string> names;
};

class PythonAllNames : public ::testing::TestWithParam<AllCase> {};

TEST_P(PythonAllNames, ReadsEveryList) { EXPECT_EQ(read_python_all_names(GetParam().text), GetParam().names); }

// Only "__all__ = [" forms count: the tuple and the += line give no names. Several lists are
// joined in text order with repeats kept, so x, y and a later x come back as three names. A hash
// ends its line even inside quotes, which is why 'c#d' is expected as c.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonAllNames,
    ::testing::Values(AllCase{"__all__ = ['a',  # first\n    'b', 'c#d']\n", {"a", "b", "c"}},
                      AllCase{"__all__ = []\n", {}}, AllCase{"__all__ = ('a', 'b')\n__all__ += ['c']\n", {}},
                      AllCase{"__all__ = [\"x\", 'y',]\nz = 1\n__all__ = ['x']\n", {"x", "y", "x"}},
                      AllCase{"__all__ = [\r\n  # only a comment\r\n  \"p\"\r\n]\n", {"p"}}));

TEST(PythonRouteMethods, SplitsStripsAndUpperCases) {
    EXPECT_EQ(route_methods_from_list("'get', 'Post'"), (std::vector<std::string>{"GET", "POST"}));
    // Blanks, tabs and quotes around a method go, and the empty pieces between the commas are
    // dropped instead of becoming empty methods.
    EXPECT_EQ(route_methods_from_list(" \"put\"\t,, "), std::vector<std::string>{"PUT"});
    EXPECT_TRUE(route_methods_from_list("").empty());
}

TEST(PythonAsciiSlice, CopiesOnlyAsciiRanges) {
    EXPECT_EQ(ascii_slice("abc def", 4, 7), "def");
    EXPECT_EQ(ascii_slice("abc", 2, 2), "");
    // The end is exclusive, as 4 to 7 giving "def" shows. An end past the text gives an empty
    // string, not the part that exists.
    EXPECT_EQ(ascii_slice("abc", 1, 9), "");
    // Bytes 0 to 4 cover a, the two bytes of an accented e, and z. One non-ASCII byte in the range
    // empties the whole result.
    EXPECT_EQ(ascii_slice("a\xc3\xa9z", 0, 4), "");
}

TEST(PythonFunctionContexts, LinesAndNames) {
    std::vector<FunctionStart> starts = python_function_contexts("x = 1\ndef a(b):\n    pass\n\n  async def c  (\n");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].line, 2u);
    EXPECT_EQ(starts[0].name, "a");
    EXPECT_EQ(starts[1].line, 5u);
    EXPECT_EQ(starts[1].name, "c");
}

TEST(PythonResolveImport, StdlibNeedsTheSet) {
    PythonFixture fixture({{"pkg/__init__.py", ""}, {"pkg/mod.py", ""}, {"app.py", ""}});
    PythonSettings settings = fixture.settings("app.py");
    EXPECT_EQ(resolve_python_import("os.path", settings).resolution, snapshot::ImportResolution::Stdlib);
    EXPECT_EQ(resolve_python_import("fastapi", settings).resolution, snapshot::ImportResolution::Unknown);
    PythonResolved local = resolve_python_import("pkg.mod", settings);
    EXPECT_EQ(local.resolution, snapshot::ImportResolution::Local);
    EXPECT_EQ(local.path, "pkg/mod.py");
    // Without a set, os.path is Unknown and not Stdlib, so the Stdlib answer above came from the
    // set and not from the name alone.
    settings.stdlib_modules = nullptr;
    EXPECT_EQ(resolve_python_import("os.path", settings).resolution, snapshot::ImportResolution::Unknown);
    // The settings hold only a pointer to the set, so this one must live until the last call that
    // uses them.
    const std::set<std::string, std::less<>> empty;
    settings.stdlib_modules = &empty;
    EXPECT_FALSE(resolve_python_import("os", settings).path);
    EXPECT_EQ(resolve_python_import("os", settings).resolution, snapshot::ImportResolution::Unknown);
}

// Prints the source, then name>exported pairs or a * for a star, then @ and the resolved path. A
// target that was not found prints as @-, which keeps it apart from an empty path.
std::string reexports_text(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::ReexportEntry& entry : record.reexports) {
        out += entry.source + " ";
        if (const auto* named = std::get_if<snapshot::reexport_kind::Named>(&entry.kind)) {
            for (const auto& [name, exported] : named->value) out += name + ">" + exported + ",";
        } else {
            out += "*";
        }
        out += entry.resolved ? " @" + *entry.resolved : " @-";
        out += ";";
    }
    return out;
}

std::string exports_text(const snapshot::FileAnalysis& record) {
    std::string out;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        // A dash stands for an export without a line, as happens for names taken from another
        // file's __all__.
        out += symbol.name + "/" + symbol.kind + "/" + (symbol.line ? std::to_string(*symbol.line) : "-") + ";";
    }
    return out;
}

// The module and names fields are the two halves of "from module import names". The last three
// strings are the expected imports, re-exports and exports, and an empty one means that nothing
// may be recorded.
struct FromImportCase {
    std::string name;
    std::string module;
    std::string names;
    bool is_package_init;
    std::string imports;    // source|source_raw|bare|symbols
    std::string reexports;
    std::string exports;
};

class PythonFromImport : public ::testing::TestWithParam<FromImportCase> {};

TEST_P(PythonFromImport, RecordsImportReexportsAndExports) {
    const FromImportCase& c = GetParam();
    PythonFixture fixture({{"pkg/__init__.py", ""},
                           {"pkg/models.py", "class User: pass\n"},
                           {"pkg/core.py", "__all__ = ['run', 'Config']\n"},
                           {"pkg/plain.py", "x = 1\n"}});
    snapshot::FileAnalysis record;
    // Every case uses the settings of pkg/__init__.py, even those with is_package_init false. The
    // flag alone therefore decides whether re-exports and exports are recorded, and the line
    // number 3 must come back unchanged on each import.
    record_python_from_import({.module = c.module, .names = c.names, .line = 3, .is_type_checking = false,
                               .is_lazy = false, .is_package_init = c.is_package_init},
                              fixture.settings("pkg/__init__.py"), record);
    std::string imports;
    for (const snapshot::ImportEntry& entry : record.imports) {
        imports += entry.source + "|" + entry.source_raw + "|" + (entry.is_bare ? "bare" : "rel") + "|";
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            imports += symbol.name + (symbol.alias ? " as " + *symbol.alias : "") + ",";
        }
        EXPECT_EQ(entry.line, 3u);
    }
    EXPECT_EQ(imports, c.imports);
    EXPECT_EQ(reexports_text(record), c.reexports);
    EXPECT_EQ(exports_text(record), c.exports);
}

// In a package init, privacy is judged by the name given out: Item as PublicItem is exported, but
// b as _c is not, though both stay in the import's symbols. A star whose target has an __all__
// becomes named pairs, and its exports carry no line because the names stand in the other file.
// Without an __all__, or with a missing target, it stays a star and exports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PythonFromImport,
    ::testing::Values(
        FromImportCase{"dot_only", ".", "views", true, "", "", ""},
        FromImportCase{"dots_only", "..", "x", true, "", "", ""},
        FromImportCase{"relative", ".models", "User", false, ".models|from .models import User|rel|User,", "", ""},
        FromImportCase{"aliases", "a", "b as c, d", false, "a|from a import b as c, d|bare|b as c,d,", "", ""},
        FromImportCase{"init_named", ".models", "User, _private, Item as PublicItem", true,
                       ".models|from .models import User, _private, Item as PublicItem|rel|User,_private,Item as "
                       "PublicItem,",
                       ".models User>User,Item>PublicItem, @pkg/models.py;", "User/reexport/3;PublicItem/reexport/3;"},
        FromImportCase{"init_only_private", ".models", "_a, b as _c", true, ".models|from .models import _a, b as "
                                                                            "_c|rel|_a,b as _c,",
                       "", ""},
        FromImportCase{"init_star_all", ".core", "*", true, ".core|from .core import *|rel|",
                       ".core run>run,Config>Config, @pkg/core.py;", "run/reexport/-;Config/reexport/-;"},
        FromImportCase{"init_star_without_all", ".plain", "*", true, ".plain|from .plain import *|rel|",
                       ".plain * @pkg/plain.py;", ""},
        FromImportCase{"init_star_unresolved", ".missing", "*", true, ".missing|from .missing import *|rel|",
                       ".missing * @-;", ""},
        FromImportCase{"star_outside_init", ".core", "*", false, ".core|from .core import *|rel|", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(PythonStarImport, RecordsHoldingOneAreTold) {
    PythonFixture fixture({{"pkg/__init__.py", ""}, {"pkg/core.py", ""}});
    snapshot::FileAnalysis star = fixture.analyse("pkg/__init__.py", "from .core import *\n");
    snapshot::FileAnalysis named = fixture.analyse("pkg/__init__.py", "from .core import run\n");
    // The check reads the language as well as the re-exports, so the test sets it by hand. The
    // same star record stops counting once its language becomes js.
    star.language = named.language = "py";
    EXPECT_TRUE(holds_star_import(star));
    EXPECT_FALSE(holds_star_import(named));
    star.language = "js";
    EXPECT_FALSE(holds_star_import(star));
}

TEST(PythonStarImport, TargetsAboveTheRootAreNeverRead) {
    corv::testing::TempDir outer;
    outer.write("secret.py", "__all__ = ['leaked']\n");
    outer.write("root/pkg/__init__.py", "");
    const fs::path root = fs::canonical(outer.path() / "root");
    // The link lies inside the root while its target lies above it, so a check on the written path
    // alone would let it through.
    fs::create_symlink(outer.path() / "secret.py", root / "pkg" / "linked.py");

    // The settings are built by hand because PythonFixture uses its whole temporary directory as
    // the root and leaves no place above it for a file.
    PythonSettings settings;
    settings.file_path = root / "pkg/__init__.py";
    settings.root = root;
    settings.python_roots = {root};
    settings.resolver.extensions = analyzer::make_extension_set(std::vector<std::string>{"py"});
    // From root/pkg/__init__.py one dot means pkg, two mean root and three mean the directory
    // above, so "...secret" names a file that does exist. Had either target been read, its __all__
    // would have turned the star into a named re-export of leaked.
    for (const char* module : {"...secret", ".linked"}) {
        snapshot::FileAnalysis record;
        record_python_from_import({.module = module, .names = "*", .line = 1, .is_type_checking = false,
                                   .is_lazy = false, .is_package_init = true},
                                  settings, record);
        ASSERT_EQ(record.reexports.size(), 1u) << module;
        EXPECT_TRUE(std::holds_alternative<snapshot::reexport_kind::Star>(record.reexports[0].kind)) << module;
        EXPECT_TRUE(record.exports.empty()) << module;
    }
    // The loop looks only at re-exports and exports. This part checks that the import entry for
    // the climbing module stays unresolved as well.
    snapshot::FileAnalysis climbing;
    record_python_from_import({.module = "...secret", .names = "*", .line = 1, .is_type_checking = false,
                               .is_lazy = false, .is_package_init = true},
                              settings, climbing);
    EXPECT_FALSE(climbing.imports[0].resolved_path);
    EXPECT_EQ(climbing.imports[0].resolution, snapshot::ImportResolution::Unknown);
}

}  // namespace
}  // namespace corv::lang::python
