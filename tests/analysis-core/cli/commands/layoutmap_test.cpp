// `corv layoutmap` as users run it: text and JSON output, the filters, a
// styled component, skipped folders and the errors of a bad root.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Feeds small style fixtures to `corv layoutmap` and compares stdout, stderr and exit status with
// exact text. The fixture lists come first, layout_case packs one run into a CliCase, and the
// table of cases goes to CORV_CLI_CASES at the end. The order matters: these namespace-scope
// objects are initialised from top to bottom, so a list defined below the table would be copied
// before it was built. Findings go to stdout, while the `[OK]` count and the errors go to stderr.
const std::vector<FixtureFile> kModal = {{"fx/a.css", ".modal {\n  z-index: 9999;\n}\n"}};

// The line positions and values here fix the expected reports. The stylesheet and the header give
// three z-index values (500, 20, 10), two positions (sticky, fixed) and one grid: six findings. If
// node_modules were read, its 7777 would head the sorted list and raise the count to seven.
const std::vector<FixtureFile> kMixed = {
    {"fx/a.css", ".low {\n  z-index: 10;\n  position: sticky;\n}\n.top {\n  z-index: 500;\n  display: grid;\n}\n"},
    {"fx/node_modules/pkg/x.css", ".hidden {\n  z-index: 7777;\n}\n"},
    {"fx/src/Header.tsx", "const Header = styled.header`position: fixed; z-index: 20;`;\n"},
};

CliCase layout_case(std::string name, std::vector<std::string> args, std::vector<FixtureFile> files, Expect out,
                    Expect err, int status = 0) {
    // The arguments arrive by value, so moving them empties only this call's copies and the shared
    // fixture lists stay whole for later cases.
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = std::move(files)};
}

// With `--min-zindex 15` the 500 and 20 stay and the 10 goes, and `--zindex-only` brings the other
// totals to zero. Paths are printed relative to the root: `a.css` under `--root fx`, but
// `fx/a.css` when no root is given.
const std::vector<CliCase> kCases = {
    layout_case("text", {"layoutmap", "--root", "fx"}, kModal,
                Exactly("\nZ-INDEX LAYERS (sorted by z-index):\n  z-index:   9999  .modal  (a.css:2)\n\n"
                        "Total: 1 z-index, 0 sticky/fixed, 0 grid, 0 flex\n"),
                Exactly("[OK] Found 1 layout findings\n")),
    layout_case("json", {"--json", "layoutmap", "--root", "fx"}, kModal,
                Exactly("[\n  {\n    \"type\": \"z_index\",\n    \"file\": \"a.css\",\n    \"line\": 2,\n"
                        "    \"selector\": \".modal\",\n    \"z_index\": 9999\n  }\n]\n"),
                Exactly("")),
    layout_case("empty_root_json", {"--json", "layoutmap", "--root", "fx"}, {{"fx/readme.md", "x\n"}},
                Exactly("[]\n"), Exactly("")),
    layout_case("empty_root_text", {"layoutmap", "--root", "fx"}, {{"fx/readme.md", "x\n"}},
                Exactly("\nNo CSS layout findings detected.\n\n"), Exactly("[OK] Found 0 layout findings\n")),
    layout_case("mixed_skips_node_modules", {"layoutmap", "--root", "fx"}, kMixed,
                Exactly("\nZ-INDEX LAYERS (sorted by z-index):\n"
                        "  z-index:    500  .top  (a.css:6)\n"
                        "  z-index:     20  Header  (src/Header.tsx:1)\n"
                        "  z-index:     10  .low  (a.css:2)\n\n"
                        "STICKY/FIXED ELEMENTS:\n"
                        "  .low sticky  (a.css:3)\n"
                        "  Header  fixed  (src/Header.tsx:1)\n\n"
                        "CSS GRID CONTAINERS:\n"
                        "  .top  (a.css:7)\n\n"
                        "Total: 3 z-index, 2 sticky/fixed, 1 grid, 0 flex\n"),
                Exactly("[OK] Found 6 layout findings\n")),
    layout_case("zindex_only_min", {"layoutmap", "--root", "fx", "--zindex-only", "--min-zindex", "15"}, kMixed,
                Exactly("\nZ-INDEX LAYERS (sorted by z-index):\n"
                        "  z-index:    500  .top  (a.css:6)\n"
                        "  z-index:     20  Header  (src/Header.tsx:1)\n\n"
                        "Total: 2 z-index, 0 sticky/fixed, 0 grid, 0 flex\n"),
                Exactly("[OK] Found 2 layout findings\n")),
    layout_case("quiet_default_root", {"--quiet", "layoutmap", "--exclude", "src"}, kModal,
                Exactly("\nZ-INDEX LAYERS (sorted by z-index):\n  z-index:   9999  .modal  (fx/a.css:2)\n\n"
                        "Total: 1 z-index, 0 sticky/fixed, 0 grid, 0 flex\n"),
                Exactly("")),
    layout_case("missing_root", {"layoutmap", "--root", "nope"}, kModal, Exactly(""),
                Exactly("[corv][error] layoutmap root does not exist: nope\n"), 1),
    layout_case("file_root", {"layoutmap", "--root", "fx/a.css"}, kModal, Exactly(""),
                Exactly("[corv][error] layoutmap root is not a directory: fx/a.css\n"), 1),
};

CORV_CLI_CASES(LayoutmapCli, kCases);

}  // namespace
}  // namespace corv::testing
