// `corv slice`, `corv impact`, `corv focus`, `corv hotspots` and
// `corv query component-of` on a small chain: src/a.ts <- src/b.ts <-
// src/c.ts, and src/z.ts that nothing imports.
#include <string>
#include <vector>

#include "cli/commands/hotspots.h"
#include "cli/commands/slice.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/cli_runner.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

// Tests the commands that answer questions about the import graph, using tables of command lines
// over a few tiny files and two direct calls into the library. Most tables build their cases with
// chain_case, whose files hold two imports: b.ts takes from a.ts, and c.ts takes from b.ts. A
// second project has imports that lead nowhere, to check that a file is not called unused when the
// graph cannot tell. The direct tests cover ranking limits and path cleaning that would be awkward
// to reach from a command line. The tables use the constants and helpers above them while being
// initialised, so that order has to stay.
const std::vector<FixtureFile> kChain = {
    {"src/a.ts", "export const a = 1;\n"},
    {"src/b.ts", "import { a } from './a';\nexport const b = a;\n"},
    {"src/c.ts", "import { b } from './b';\nexport const c = b;\n"},
    {"src/z.ts", "export const z = 0;\n"},
    {"src/beta.ts", "export const beta = 2;\n"},
};

// Takes the first list by value, so a case can add ignore files or extra sources without changing
// kChain for the others.
std::vector<FixtureFile> with(std::vector<FixtureFile> files, const std::vector<FixtureFile>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// Fills in a case over kChain. Where a stream has to stay empty, the case passes Exactly("")
// instead of leaving the expectation at its default.
CliCase chain_case(std::string name, std::vector<std::string> args, Expect out, Expect err = {}, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = kChain};
}

// Printed after the error whether or not a precise exclusion was found. The closing blank line is
// part of the expected text.
const std::string kPossibleCauses =
    "   Possible causes:\n"
    "   - File path is incorrect or uses wrong case\n"
    "   - File was added after last snapshot (run `corvane` to update)\n"
    "   - File is excluded by .gitignore or .corvignore\n\n";

// For src/a.ts the walk goes against the imports: b.ts at depth 1, c.ts at depth 2, so 2 files and
// max depth 2. With --depth 1 it stops at b.ts, and the total counts just what was reached: 1
// file, max depth 1. A leading ./ is dropped from the name shown. Unlike slice and query below,
// which accept a bare b.ts or a.ts, impact refuses a partial path, since its answer may lead to a
// deletion.
const std::vector<CliCase> kImpact = {
    chain_case("unimported", {"impact", "src/z.ts"},
               Exactly("Impact analysis for: src/z.ts\n\n[OK] No files depend on this file. Safe to remove.\n")),
    chain_case("chain", {"impact", "src/a.ts"},
               Exactly("Impact analysis for: src/a.ts\n\nDirect consumers (1 files):\n  src/b.ts (import)\n\n"
                       "Transitive impact (1 files):\n  [depth 2] src/c.ts (import)\n\n"
                       "[!] Removing this file would affect 2 files (max depth: 2)\n")),
    chain_case("depth_one", {"impact", "./src/a.ts", "--depth", "1"},
               Exactly("Impact analysis for: src/a.ts\n\nDirect consumers (1 files):\n  src/b.ts (import)\n\n"
                       "[!] Removing this file would affect 1 files (max depth: 1)\n")),
    // A path that merely ends another file's path names nothing.
    chain_case("suffix_is_no_path", {"impact", "a.ts"}, Exactly(""),
               Contains("[corv][error] File 'a.ts' not found in snapshot\n"), 1),
    chain_case("json", {"--json", "impact", "src/z.ts"},
               Exactly("{\n  \"target\": \"src/z.ts\",\n  \"direct_consumers\": [],\n  \"transitive_consumers\": [],\n"
                       "  \"total_affected\": 0,\n  \"max_depth\": 0,\n  \"safe_to_delete\": true\n}\n")),
    chain_case("absolute_under_the_current_directory", {"impact", "{work}/src/b.ts"},
               Contains("Direct consumers (1 files):\n  src/c.ts (import)\n")),
    chain_case("missing", {"impact", "nothere.ts"}, Exactly(""),
               Contains("[corv][error] File 'nothere.ts' not found in snapshot\n"), 1),
};
CORV_CLI_CASES(CorvImpact, kImpact);

// Files the graph cannot call unused: one an unresolved import may name,
// one renamed away from under its importers.
const std::vector<FixtureFile> kOpenImports = {
    {"src/helper.ts", "export const help = 1;\n"},
    {"src/app.ts", "import { help } from './helpers/helper';\nexport const app = help;\n"},
    {"lib/renamed.ts", "export const r = 1;\n"},
    {"lib/user.ts", "import { r } from './old';\nexport const u = r;\n"},
};

// Sets neither a stderr expectation nor a status, so both keep the defaults of CliCase.
CliCase open_case(std::string name, std::vector<std::string> args, Expect out) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out), .files = kOpenImports};
}

// From src/app.ts, './helpers/helper' leads to src/helpers/helper, which does not exist, but its
// last part matches src/helper.ts. The answer is therefore "unknown", and the JSON adds a reason
// to safe_to_delete: false. './old' shares no name with lib/renamed.ts, so that case merely
// reports an import of a missing file. In the leaf list no resolved import reaches any of the 4
// files, yet helper.ts and renamed.ts are held back and 2 are shown.
const std::vector<CliCase> kUnknownDependents = {
    open_case("unresolved_import_may_name_it", {"impact", "src/helper.ts"},
              Exactly("Impact analysis for: src/helper.ts\n\n[i] Dependents unknown: unresolved import "
                      "'./helpers/helper' in src/app.ts:1 may name this file\n")),
    open_case("json_reason", {"--json", "impact", "src/helper.ts"},
              Contains("  \"safe_to_delete\": false,\n  \"reason\": \"unresolved import './helpers/helper' in "
                       "src/app.ts:1 may name this file\"\n}\n")),
    open_case("imports_of_a_missing_file", {"impact", "lib/renamed.ts"},
              Exactly("Impact analysis for: lib/renamed.ts\n\n[i] 1 imports name a file that no longer exists: "
                      "'./old' in lib/user.ts:1\n")),
    open_case("no_leaf", {"--quiet", "hotspots", "--leaves"}, Exactly("\nImport Hotspots (4 files analyzed)\n\n"
                      "LEAF (0 importers):\n        lib/user.ts\n        src/app.ts\n\n"
                      "Showing 2 of 4 files (--limit 50)\nFiltered to leaf nodes only (--leaves)\n")),
};
CORV_CLI_CASES(CorvUnknownDependents, kUnknownDependents);

// The totals add up core and dependencies: 2 + 1 = 3 LOC in 2 files. The importer c.ts is not part
// of a slice by default.
const std::string kSliceOfB =
    "Slice for: src/b.ts\n\nCore (1 files, 2 LOC):\n  src/b.ts (2 LOC, ts)\n\nDeps (1 files, 1 LOC):\n"
    "  [d1] src/a.ts (1 LOC, ts)\n\nTotal: 2 files, 3 LOC\n";

const std::vector<CliCase> kSlice = {
    chain_case("text_creates_the_snapshot", {"slice", "src/b.ts"}, Exactly(kSliceOfB),
               Contains("[corv] No snapshot found, creating one...\n")),
    chain_case("consumers", {"slice", "b.ts", "--consumers"},
               Contains("Deps (1 files, 1 LOC):\n  [d1] src/a.ts (1 LOC, ts)\n\nConsumers (1 files, 2 LOC):\n"
                        "  src/c.ts (2 LOC, ts)\n\nTotal: 3 files, 5 LOC\n")),
    chain_case("json", {"--json", "slice", "src/b.ts"}, Exactly(read_golden("slice_of_b.json"))),
    chain_case("directory", {"slice", "src"}, Exactly(""),
               Exactly("[corv][error] 'src' is a directory. slice works on files.\nFor directories use: corv focus src\n"),
               1),
    chain_case("missing_with_dotdot", {"slice", "../src/q.ts"}, Exactly(""),
               Contains("\n[ERR] Target file '../src/q.ts' not found in snapshot.\n\n" + kPossibleCauses), 1),
    {.name = "excluded_by_ignore_file_line_3",
     .args = {"slice", "src/secret.ts"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("\n[ERR] Target file 'src/secret.ts' not found in snapshot.\n\n"
                               "   Detected exclusion: ignored by .corvignore:3 pattern `src/secret.ts`\n\n" +
                               kPossibleCauses),
     .expect_status = 1,
     .files = with(kChain, {{".corvignore", "# generated\n# keep out\nsrc/secret.ts\n"},
                            {"src/secret.ts", "export const s = 1;\n"}})},
    {.name = "excluded_by_gitignore",
     .args = {"slice", "gen.ts"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("   Detected exclusion: ignored by .gitignore:2 pattern `gen.ts`\n"),
     .expect_status = 1,
     .files = with(kChain, {{".gitignore", "node_modules\ngen.ts\n"}, {"gen.ts", "export const g = 1;\n"}}),
     .git = true},
    {.name = "hidden_file",
     .args = {"slice", ".secret"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("   Detected exclusion: skipped by default hidden-file filter for `.secret`\n"),
     .expect_status = 1,
     .files = with(kChain, {{".secret", "x\n"}})},
};
CORV_CLI_CASES(CorvSlice, kSlice);

// The five files have 1 + 2 + 1 + 2 + 1 = 7 LOC, and both imports of the chain start and end
// inside src, hence 2 internal edges. The heading shows the directory as src/ whether it was given
// as src or ./src/, while the spinner line repeats it as typed. For the single file src/b.ts no
// import has both ends in the target, so internal_edges is 0. An empty result is an error with
// status 1, and the quiet form explains the possible causes.
const std::vector<CliCase> kFocus = {
    chain_case("text", {"--quiet", "focus", "src", "-c"},
               Exactly("Focus: src/\n\nCore (5 files, 7 LOC):\n  src/a.ts (1 LOC, ts)\n  src/b.ts (2 LOC, ts)\n"
                       "  src/beta.ts (1 LOC, ts)\n  src/c.ts (2 LOC, ts)\n  src/z.ts (1 LOC, ts)\n\n"
                       "Internal edges: 2 imports within directory\n\nTotal: 5 files, 7 LOC (2 internal edges)\n")),
    chain_case("spinner_summary", {"focus", "./src/"}, Contains("Focus: src/\n"), Contains("Found 5 files in ./src/\n")),
    chain_case("nothing_quiet", {"--quiet", "focus", "nowhere/"}, Exactly(""),
               Exactly("\nNo files found in directory 'nowhere/'.\n\n   Possible causes:\n"
                       "   - Directory path is incorrect\n"
                       "   - Directory was added after last snapshot (run `corvane` to update)\n"
                       "   - All files in directory are excluded by .gitignore\n"),
               1),
    chain_case("nothing_with_spinner", {"focus", "nowhere/"}, Exactly(""),
               Contains("[ERR] No files found in directory 'nowhere/'\n"), 1),
    chain_case("json", {"--json", "focus", "src/b.ts"},
               Matches("(?s)^\\{\n  \"commandBridges\": \\[\\],\n.*\"internal_edges\": 0,.*\"target\": \"src/b.ts\"\n\\}\n$")),
};
CORV_CLI_CASES(CorvFocus, kFocus);

const std::vector<CliCase> kHotspots = {
    chain_case("text", {"--quiet", "hotspots"}, Exactly(read_golden("hotspots_chain.txt"))),
    chain_case("coupling_min", {"--quiet", "hotspots", "--min", "1", "--coupling"},
               Exactly("\nImport Hotspots (5 files analyzed)\n\nPERIPHERAL (1-2 importers):\n"
                       "  [in:  1 out:  0] src/a.ts\n  [in:  1 out:  1] src/b.ts\n\n"
                       "Showing 2 of 5 files (--limit 50)\nFiltered to files with 1 + importers (--min)\n")),
    chain_case("leaves_ignore_min", {"--quiet", "hotspots", "--leaves", "--min", "5", "--limit", "1"},
               Exactly("\nImport Hotspots (5 files analyzed)\n\nLEAF (0 importers):\n        src/beta.ts\n\n"
                       "Showing 1 of 5 files (--limit 1)\nFiltered to leaf nodes only (--leaves)\n")),
    chain_case("nothing_matches", {"--quiet", "hotspots", "--min", "3"},
               Exactly("\nImport Hotspots (5 files analyzed)\n\n  No files match the filter criteria.\n\n"
                       "Showing 0 of 5 files (--limit 50)\nFiltered to files with 3 + importers (--min)\n")),
    chain_case("json", {"--json", "hotspots", "--limit", "1"},
               Exactly("[\n  {\n    \"category\": \"PERIPHERAL\",\n    \"in_degree\": 1,\n    \"out_degree\": 0,\n"
                       "    \"path\": \"src/a.ts\"\n  }\n]\n")),
    chain_case("spinner", {"hotspots"}, Expect{}, Contains("Analyzed 5 files\n")),
};
CORV_CLI_CASES(CorvHotspots, kHotspots);

// A bare a.ts is accepted here and repeated as typed, and its importer b.ts is the answer. The
// JSON case also covers the short command word q, and shows that a file without importers gives an
// empty list.
const std::vector<CliCase> kQuery = {
    chain_case("component_of", {"query", "component-of", "a.ts"},
               Exactly("component-of 'a.ts':\n  src/b.ts - parent module\n"), Exactly("")),
    chain_case("component_of_json", {"--json", "q", "component-of", "src/z.ts"},
               Exactly("{\n  \"kind\": \"component-of\",\n  \"target\": \"src/z.ts\",\n  \"results\": []\n}\n")),
};
CORV_CLI_CASES(CorvQuery, kQuery);

// Bands by in-degree (distinct importing files, each imports twice), edges
// to paths that are not files, and the 50 default.
TEST(Hotspots, BandsAndRanking) {
    snapshot::Snapshot snapshot;
    // The names run from f100 to f159. Their equal length makes text order the same as number
    // order, which the checks on ties rely on.
    for (int i = 0; i < 60; ++i) snapshot.files.push_back(analyzer::new_file_analysis("f" + std::to_string(100 + i)));
    // Adds edges to one target from f150 upwards. With at most 10 importers the sources end at
    // f159, so they are all files of the snapshot.
    const auto point = [&](const std::string& to, int importers) {
        for (int i = 0; i < importers; ++i) {
            // Two edges per pair of files: counting edges would give f101 an in-degree of 20,
            // where 10 distinct importers are expected.
            for (const char* label : {"import", "dynamic_import"}) {
                snapshot.edges.push_back({"f" + std::to_string(150 + i), to, label});
            }
        }
    };
    point("f101", 10);
    point("f102", 9);
    point("f103", 3);
    point("f104", 2);
    // This target has an edge but no entry in files.
    point("ghost", 1);
    const std::vector<cli::HotspotEntry> ranked = cli::rank_hotspots(snapshot, {});
    // There are 61 candidates, the 60 files and ghost, cut to the default limit. After the 5
    // targets with importers come 45 of the files without: f100 and f105 to f148.
    ASSERT_EQ(ranked.size(), 50u);
    EXPECT_EQ(ranked[0], (cli::HotspotEntry{"f101", 10, 0}));
    // A path known from an edge alone is ranked like a file.
    EXPECT_EQ(ranked[4], (cli::HotspotEntry{"ghost", 1, 0}));
    // From here on in-degree is 0 and the name decides, so f100 leads although it was first in the
    // input too.
    EXPECT_EQ(ranked[5], (cli::HotspotEntry{"f100", 0, 0}));
    // The number of files is passed in separately, so ghost is listed below but not counted in the
    // 60.
    const std::string text = cli::render_hotspots_text(ranked, snapshot.files.size(), {});
    // The in-degrees sit on the edges of the bands: 10 is the lowest in CORE, 9 and 3 bound
    // SHARED, 2 and 1 bound PERIPHERAL, and 0 is LEAF.
    EXPECT_NE(text.find("CORE (10+ importers):\n  [ 10] f101\n\nSHARED (3-9 importers):\n  [  9] f102\n  [  3] f103\n\n"
                        "PERIPHERAL (1-2 importers):\n  [  2] f104\n  [  1] ghost\n\nLEAF (0 importers):\n        f100\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Showing 50 of 60 files (--limit 50)\n"), std::string::npos);
}

TEST(SliceTarget, Sanitize) {
    // Paths compare element by element, so a doubled slash alone makes no difference to this
    // equality; a "." element left in place would.
    EXPECT_EQ(cli::sanitize_slice_target("./src//a.ts"), std::filesystem::path("src/a.ts"));
    EXPECT_EQ(cli::sanitize_slice_target("/w/./a.ts"), std::filesystem::path("/w/a.ts"));
    // Refused are empty and blank input, any "..", even where it would stay inside the tree, and
    // "./", which has nothing left once the dot is dropped. The last entry gives its length
    // because a string_view made from the pointer alone would end at the zero byte and hold just
    // "a".
    for (std::string_view refused : std::vector<std::string_view>{"", "   ", "src/../a.ts", "./", std::string_view("a\0b", 3)}) {
        EXPECT_FALSE(cli::sanitize_slice_target(refused)) << refused;
    }
}

}  // namespace
}  // namespace corv::testing
