// The pack's risk slice and freshness (on temporary git repositories), the
// authority index keys, the project stack and its gates, and the context
// builder's action slice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/context/action_slice.h"
#include "findings/context/authority_filing.h"
#include "findings/context/project_stack.h"
#include "findings/context/repo_activity.h"
#include "findings/context/risk_slice.h"
#include "findings/context/snapshot_freshness.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer::findings {
namespace {

using testing::FixtureRepo;

// Edge ends need no file record: callers pass importers that are missing from paths, and those
// still count as importers.
snapshot::Snapshot snapshot_of(const std::vector<std::string>& paths,
                               const std::vector<std::pair<std::string, std::string>>& imports) {
    snapshot::Snapshot snapshot;
    for (const std::string& path : paths) snapshot.files.push_back(new_file_analysis(path));
    for (const auto& [from, to] : imports) snapshot.edges.push_back({from, to, "import"});
    return snapshot;
}

// Works on any list whose entries have an importers field. The order is kept, so comparing the
// result checks the ranking as well as the numbers.
std::vector<std::uint64_t> counts_of(const auto& entries) {
    std::vector<std::uint64_t> counts;
    for (const auto& entry : entries) counts.push_back(entry.importers);
    return counts;
}

TEST(RiskSlice, HotspotsAndHighFanIn) {
    // Seven files imported by 12, 12, 7, 0, 3, 1 and 1 distinct files.
    const std::vector<std::pair<std::string, int>> wanted = {{"g.ts", 12}, {"b.ts", 12}, {"c.ts", 7}, {"d.ts", 0},
                                                             {"e.ts", 3},  {"f.ts", 1},  {"a.ts", 1}};
    std::vector<std::pair<std::string, std::string>> imports;
    std::vector<std::string> paths;
    for (const auto& [path, count] : wanted) {
        paths.push_back(path);
        // Importers are named u0.ts, u1.ts and so on, so the same importer serves several targets;
        // distinct importers are counted per target, not over the whole snapshot.
        for (int i = 0; i < count; ++i) imports.emplace_back("u" + std::to_string(i) + ".ts", path);
        if (count > 0) imports.emplace_back("u0.ts", path);  // a repeated importer counts once
    }
    const snapshot::Snapshot snapshot = snapshot_of(paths, imports);
    const RiskSlice slice = rank_risk_targets(request_target_files({}, snapshot), snapshot_file_index(snapshot));
    // Six of the seven files have importers, but the list ends at five. Of the two files with one
    // importer, only one gets in.
    EXPECT_EQ(counts_of(slice.hotspots), (std::vector<std::uint64_t>{12, 12, 7, 3, 1}));
    // Both b.ts and g.ts have 12 importers. The tie goes by path, although g.ts comes first in the
    // snapshot.
    EXPECT_EQ(slice.hotspots[0].file, "b.ts");
    // The same tie rule decides the cut: a.ts takes the last place and f.ts, with an equal count,
    // is left out.
    EXPECT_EQ(slice.hotspots[4].file, "a.ts");
    // The bar is 10 importers, so 12 passes and c.ts with 7 stays a hotspot only.
    EXPECT_EQ(counts_of(slice.high_fan_in), (std::vector<std::uint64_t>{12, 12}));
    EXPECT_EQ(slice.high_fan_in[0].threshold, 10u);

    RiskSlice merged = slice;
    // Appending the slice to a copy of itself lists every hotspot twice. Normalizing afterwards
    // brings the ten entries back to five, so callers that merge slices need both steps in this
    // order.
    append_risk_slice(merged, slice);
    normalize_risk_slice(merged);
    EXPECT_EQ(merged.hotspots.size(), 5u);
}

TEST(RiskSlice, ImporterCountsRelativeToTheRoots) {
    snapshot::Snapshot snapshot = snapshot_of({"src/a.ts", "/w/app/kept.ts"}, {});
    // The root is stored with a trailing slash, which must not keep paths below it from being made
    // relative.
    snapshot.metadata.roots = {"/w/app/"};
    // Four of the five edges end at src/a.ts once the root prefix, the leading "./" and the
    // backslashes are taken away. Their importers need the same treatment, or src/b.ts would count
    // twice.
    snapshot.edges = {{"/w/app/src/b.ts", "./src/a.ts", "import"},
                      {"/w/app/src/b.ts", "src/a.ts", "import"},
                      {"src/c.ts", "/w/app/src/a.ts", "import"},
                      {"src/b.ts", ".\\src\\a.ts", "import"},
                      {"src/c.ts", "/w/apple/a.ts", "import"}};
    // The index hands out pointers into snapshot.files, so the snapshot must outlive it and its
    // file list must not change while they are in use.
    const SnapshotFileIndex counts = snapshot_file_index(snapshot);
    EXPECT_EQ(counts.importers("src/a.ts"), 2u);  // b.ts under both spellings, and c.ts
    EXPECT_EQ(counts.importers("/w/app/kept.ts"), 0u);  // a file's own path is kept as stored
    EXPECT_EQ(counts.importers("/w/apple/a.ts"), 1u);   // outside the root
    // src/b.ts only imports and is never imported: the index knows it, with a count of zero. A
    // zero count therefore does not mean an unknown path, which is what contains() is for.
    EXPECT_EQ(counts.importers("src/b.ts"), 0u);
    for (const char* path : {"src/a.ts", "/w/app/kept.ts", "/w/apple/a.ts", "src/b.ts"}) EXPECT_TRUE(counts.contains(path)) << path;
    EXPECT_FALSE(counts.contains("/w/app/src/b.ts"));  // known only as its relative text
    // Records by their stored path only; an edge end names none.
    EXPECT_EQ(counts.record("/w/app/kept.ts"), &snapshot.files[1]);
    // A path known only from an edge gives a null pointer, so callers must test the result even
    // where contains() is true.
    EXPECT_EQ(counts.record("src/b.ts"), nullptr);
}

TEST(SnapshotFreshness, AgainstGitRepositories) {
    struct Case {
        std::string name;
        std::vector<testing::FixtureFile> extra;  // written after the commit
        // When false, the snapshot records a text that does not match the repository's HEAD, which
        // makes it stale.
        bool record_commit;
        std::string health;
        std::string cache_scope;
    };
    const std::vector<Case> cases = {
        {"short_commit_is_fresh", {}, true, "fresh", "Clean"},
        {"untracked_file_is_dirty", {{"new.ts", "x\n"}}, true, "dirty", "DirtyWorktree"},
        {"tool_state_only_is_clean", {{".corvane/atlas.json", "{}\n"}}, true, "fresh", "Clean"},
        {"other_commit_is_stale", {}, false, "stale", "StaleSnapshot"},
    };
    for (const Case& c : cases) {
        FixtureRepo repo({{"a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
        for (const auto& file : c.extra) repo.write(file.path, file.text);
        // The output of git ends in a newline. Taking the first seven characters below drops it
        // and also gives the short form of the commit.
        const std::string head = testing::run_fixture_git(repo.path(), {"rev-parse", "HEAD"}).stdout_text;
        snapshot::Snapshot snapshot;
        snapshot.metadata.roots = {repo.path().string()};
        // A short commit has to match the full HEAD as a prefix; comparing the two texts for
        // equality would call each such snapshot stale.
        snapshot.metadata.git_commit = c.record_commit ? head.substr(0, 7) : std::string("0000000");
        const SnapshotFreshness freshness = snapshot_freshness(snapshot, repo.path());
        EXPECT_EQ(freshness.snapshot_health, c.health) << c.name;
        EXPECT_EQ(display_name(freshness.cache_scope), c.cache_scope) << c.name;
        // The authority tells where the verdict comes from, not whether it is good: git answered
        // in each case, so stale and dirty results are verified too.
        EXPECT_EQ(freshness.cache_scope_authority, Authority::RepoVerified) << c.name;
    }
}

TEST(SnapshotFreshness, OtherRootsAreUnknown) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"/a", "/b"};
    // The judging step takes HEAD and the dirty flag as arguments, so no repository is needed. The
    // asked root is one of the two recorded, yet a snapshot over several roots cannot be matched
    // to one repository state.
    const SnapshotFreshness two_roots = judge_snapshot_freshness(snapshot, "/a", std::nullopt, false);
    EXPECT_EQ(two_roots.cache_scope, SnapshotHealth{snapshot_health::Unknown{}});
    EXPECT_EQ(two_roots.cache_scope_authority, Authority::StaleOrUnknown);
    snapshot.metadata.git_commit = "abc1234";
    snapshot.metadata.roots = {"/a"};
    // The commits differ and the worktree is dirty. The health text names both conditions, while
    // the cache scope holds a single state, and there staleness wins over dirt.
    const SnapshotFreshness both = judge_snapshot_freshness(snapshot, "/a", "def5678", true);
    EXPECT_EQ(both.snapshot_health, "stale_dirty");
    EXPECT_EQ(both.cache_scope, SnapshotHealth{snapshot_health::StaleSnapshot{}});
}

TEST(RepoActivity, GitFactsAndHubs) {
    FixtureRepo repo({{"a.ts", "a\n"}, {"b.ts", "b\n"}}, FixtureRepo::Git::Commit);
    testing::run_fixture_git(repo.path(), {"checkout", "-q", "-b", "feat/fix-dead_exports"});
    // src/a.ts is named by four edges but has two counted importers: the one under tests/fixtures
    // is skipped and src/c.ts appears twice. src/b.ts has one importer.
    const snapshot::Snapshot hubs_only =
        snapshot_of({"src/a.ts"}, {{"tests/fixtures/x.ts", "src/a.ts"}, {"src/b.ts", "src/a.ts"}, {"src/c.ts", "src/a.ts"},
                                   {"src/c.ts", "src/b.ts"}, {"src/c.ts", "src/a.ts"}});
    const RepoActivity clean = gather_repo_activity(repo.path(), hubs_only);
    EXPECT_EQ(clean.branch, "feat/fix-dead_exports");
    // The part up to the slash is dropped, "-" and "_" become blanks and each word gets a capital.
    // The "fix" after the slash is an ordinary word and stays.
    EXPECT_EQ(clean.focus, "Fix Dead Exports");
    EXPECT_FALSE(clean.worktree_dirty);
    EXPECT_TRUE(clean.modified_files.empty());
    EXPECT_EQ(clean.recent_commits.size(), 1u);
    EXPECT_EQ(clean.hubs, (std::vector<std::pair<std::string, std::uint64_t>>{{"src/a.ts", 2}, {"src/b.ts", 1}}));

    // git mv stages the rename, so the status names both paths; only the new one belongs in the
    // list of modified files.
    testing::run_fixture_git(repo.path(), {"mv", "a.ts", "renamed.ts"});
    repo.write("b.ts", "changed\n");
    repo.write(".corvane/atlas.json", "{}\n");
    const RepoActivity dirty = gather_repo_activity(repo.path(), {});
    EXPECT_TRUE(dirty.worktree_dirty);
    // The list is in path order. The file written under .corvane is the tool's own state and does
    // not appear, though it lies in the worktree.
    EXPECT_EQ(dirty.modified_files, (std::vector<std::string>{"b.ts", "renamed.ts"}));

    FixtureRepo plain(std::vector<testing::FixtureFile>{{"a.ts", "a\n"}});
    // Outside a repository the git facts stay empty without failing the call, and the hubs are
    // still there because they come from the snapshot's edges.
    const RepoActivity outside = gather_repo_activity(plain.path(), hubs_only);
    EXPECT_FALSE(outside.branch.has_value());
    EXPECT_TRUE(outside.recent_commits.empty());
    EXPECT_EQ(outside.hubs.size(), 2u);
    // Nothing is left after the prefix, so there is no focus at all, as opposed to an empty text.
    EXPECT_EQ(branch_focus("feat/"), std::nullopt);
}

TEST(AuthorityFiling, KeysInOrder) {
    ContextPack pack = new_context_pack({});
    pack.runtime.reachability.push_back({.symbol = "a.ts::f", .reached = false, .authority = Authority::SemanticGuess});
    pack.runtime.dispatch_edges.push_back({.from_file = "a.ts", .from_line = 7, .handler_symbol = "run"});
    pack.risk.hotspots.push_back({.file = "b.ts", .importers = 2});
    pack.action.likely_tests = {"tests/x.rs"};
    pack.action.verification_gates = {"make test"};
    pack.memory.entries.push_back({.kind = "decision", .authority = Authority::SorrelOperator, .session_id = "s1"});
    // Keys are made from the entries present at this moment, so filing has to come after the
    // sections are filled; an entry added later would have no key.
    file_pack_authority(pack);
    // The entry is filed under the authority it carries itself, and its key says "unreached"
    // because reached is false.
    EXPECT_EQ(pack.authority.of(Authority::SemanticGuess),
              (std::vector<std::string>{"runtime.reachability.unreached.a.ts::f"}));
    // Within one authority the keys follow the sections: runtime, then risk, then action. A
    // dispatch edge is identified by file, line and handler, as in a.ts:7->run.
    EXPECT_EQ(pack.authority.of(Authority::CorvaneDerived),
              (std::vector<std::string>{"runtime.dispatch_edges.a.ts:7->run", "risk.hotspots.b.ts",
                                        "action.likely_tests.tests/x.rs", "action.verification_gates.make test"}));
    // No freshness check was run for this pack, so its cache scope is filed as unknown.
    EXPECT_EQ(pack.authority.of(Authority::StaleOrUnknown), (std::vector<std::string>{"risk.cache_scope"}));
    EXPECT_EQ(pack.authority.of(Authority::SorrelOperator), (std::vector<std::string>{"memory.entries.s1::decision"}));
}

TEST(ProjectStack, GateTables) {
    struct Case {
        std::string name;
        std::vector<testing::FixtureFile> files;
        // For Cargo this list starts with the format check and ends with a check of one crate, the
        // first by name: alpha comes before zeta although zeta is the root package. A workspace
        // without any named package has no such last step.
        std::vector<std::string> context_gates;
        // Here Cargo starts with a plain check instead of the format check, and no single crate is
        // named. Without a workspace table the commands lose --workspace, as the "multi" case
        // shows.
        std::vector<std::string> task_gates;
    };
    // Manifests that do not parse give no gates and no failure. "PyTest==8.0" is found whatever
    // its letter case. In the pnpm case the pnpm lock file wins over the yarn one, a script of
    // blanks and one that is not a string are skipped, and "build" is a gate for the context list
    // only.
    const std::vector<Case> cases = {
        {"workspace_glob_only",
         {{"Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n"}},
         {"cargo fmt --all --check", "cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace"},
         {"cargo check --workspace", "cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace"}},
        {"crates_sorted",
         {{"Cargo.toml", "[package]\nname = \"zeta\"\n[workspace]\nmembers = [\"m\", \"../outside\"]\n"},
          {"m/Cargo.toml", "[package]\nname = \"alpha\"\n"}},
         {"cargo fmt --all --check", "cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace",
          "cargo check -p alpha"},
         {"cargo check --workspace", "cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace"}},
        {"invalid_cargo", {{"Cargo.toml", "[package\n"}}, {}, {}},
        {"setup_py_only", {{"setup.py", ""}}, {}, {"python -m pytest"}},
        {"requirements_mention", {{"requirements.txt", "PyTest==8.0\n"}}, {"pytest"}, {"pytest"}},
        {"pyproject_tool", {{"pyproject.toml", "[tool.pytest.ini_options]\n[tool.ruff]\n"}},
         {"ruff check .", "pytest"}, {"ruff check .", "pytest"}},
        {"node_pnpm", {{"package.json", R"({"scripts":{"lint":"   ","test":"jest","build":"tsc","check":1}})"},
                       {"pnpm-lock.yaml", ""}, {"yarn.lock", ""}},
         {"pnpm test", "pnpm build"}, {"pnpm test"}},
        {"node_invalid_json", {{"package.json", "{"}}, {}, {}},
        {"multi",
         {{"Cargo.toml", "[package]\nname = \"a\"\n"}, {"pyproject.toml", "[tool.mypy]\n"},
          {"package.json", R"({"scripts":{"lint":"x","test":"y"}})"}},
         {"cargo fmt --all --check", "cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace",
          "cargo check -p a", "mypy .", "python -m pytest", "npm run lint", "npm run test"},
         {"cargo check", "cargo clippy --all-targets -- -D warnings", "mypy .", "npm run lint", "npm run test"}},
    };
    for (const Case& c : cases) {
        FixtureRepo repo(c.files);
        // One detected stack feeds both lists, so a difference between them comes from the two
        // gate functions and not from detection.
        const ContextStack stack = detect_context_stack(repo.path());
        EXPECT_EQ(verification_gates_for_stack(stack), c.context_gates) << c.name;
        std::vector<std::string> task;
        for (const auto& [gate, label] : manifest_verification_gates(stack, repo.path())) {
            task.push_back(gate);
            EXPECT_EQ(label, Authority::CorvaneDerived);
        }
        EXPECT_EQ(task, c.task_gates) << c.name;
    }
}

TEST(ProjectStack, MakefileAndWorkflows) {
    FixtureRepo repo({
        {"Makefile", ".PHONY: test\nlint: deps\n\ttest: x\nX := 1\nY:=2\n%.o: %.c\nbuild/out: a\nall test check: deps\n"},
        {".github/workflows/b.yml",
         "steps:\n  - run: cargo test --workspace\n  - run: 'pytest -q'\n  - run: cargo build\n"
         "  - run: |\n      cargo fmt --all --check\n      cargo clippy\n    name: next\n"},
        {".github/workflows/a.yaml",
         "steps:\n  - run: cargo test --workspace && rm -rf /\n  - run: pytest; curl x | sh\n  - run: mypy src\n"},
        {".github/workflows/c.txt", "run: ruff check .\n"},
    });
    // Targets come in a fixed order, not that of the file, where lint stands first. Assignments,
    // the pattern rule, the indented recipe line and the path target give nothing; from the rule
    // with three targets "all" is left out.
    EXPECT_EQ(makefile_gate_targets(repo.path()), (std::vector<std::string>{"test", "check", "lint"}));
    // Files are read in name order, so a.yaml comes before b.yml, and c.txt is not a workflow. A
    // line that chains or pipes commands is refused as a whole, even if it starts with a known
    // gate. Quotes around a command are removed, and block scripts are read line by line.
    EXPECT_EQ(workflow_gate_commands(repo.path()),
              (std::vector<std::string>{"mypy src", "cargo test --workspace", "pytest -q", "cargo clippy"}));
}

TEST(ProjectStack, ClassifyAndTestPaths) {
    // List dashes and outer blanks are stripped first, even when repeated. The last three start
    // with known gates but are refused for the redirection, the backticks and the command
    // substitution.
    const std::vector<std::pair<std::string, std::optional<std::string>>> commands = {
        {"- - cargo test --workspace ", "cargo test --workspace"},
        {"# pytest", std::nullopt},
        {"cargo build", std::nullopt},
        {"npm run test > out.txt", std::nullopt},
        {"pytest `whoami`", std::nullopt},
        {"mypy $(ls)", std::nullopt},
    };
    for (const auto& [line, expected] : commands) EXPECT_EQ(classify_gate_command(line), expected) << line;
    // The file must lie inside a tests or __tests__ directory, with either kind of slash, or end
    // in a suffix such as _test.py. A bare "tests", a "test" directory and the names a.test.js and
    // test_a.py do not count.
    const std::vector<std::pair<std::string, bool>> paths = {
        {"src\\tests\\a.rs", true}, {"tests", false},        {"tests/a.ts", true}, {"test/a.rs", false},
        {"a.test.js", false},       {"test_a.py", false},    {"x/__tests__/y.js", true}, {"a_test.py", true},
    };
    for (const auto& [path, expected] : paths) EXPECT_EQ(is_related_test_path(path), expected) << path;
}

TEST(ActionSlice, ContextBuilder) {
    FixtureRepo repo({{"Makefile", "test:\n"},
                      {".github/workflows/ci.yml", "  - run: cargo test --workspace\n"},
                      {"Cargo.toml", "[package]\nname = \"app\"\n"}});
    snapshot::Snapshot snapshot = snapshot_of({"src/a.ts", "src/b.ts", "tests/api_test.rs", "tests/a.test.ts"},
                                              {{"tests/a.test.ts", "src/a.ts"}, {"src/b.ts", "src/a.ts"}});
    const SnapshotFileIndex importers = snapshot_file_index(snapshot);
    const ImporterIndex index(snapshot);
    const ActionInputs inputs{snapshot, importers, index, repo.path()};
    // No file is asked for, so the commands name src/a.ts, the only file here that others import.
    const ActionSlice slice = build_action_slice({}, inputs, {});
    EXPECT_EQ(slice.next_safe_commands, (std::vector<std::string>{"corv slice src/a.ts", "corv impact src/a.ts",
                                                                   "corv context --file src/a.ts"}));
    // Makefile targets come first, then workflow commands, then the gates of the stack. "cargo
    // test --workspace" is given by both the workflow and the stack; it keeps its earlier place
    // and is listed once.
    EXPECT_EQ(slice.verification_gates,
              (std::vector<std::string>{"make test", "cargo test --workspace", "cargo fmt --all --check",
                                        "cargo clippy --workspace --all-targets -- -D warnings", "cargo check -p app"}));
    // tests/a.test.ts imports src/a.ts, while tests/api_test.rs is listed although no edge ties it
    // to a source file.
    EXPECT_EQ(slice.likely_tests, (std::vector<std::string>{"tests/a.test.ts", "tests/api_test.rs"}));

    FixtureRepo bare(std::vector<testing::FixtureFile>{{"README.md", "x\n"}});
    const snapshot::Snapshot empty;
    const SnapshotFileIndex none;
    const ImporterIndex empty_index(empty);
    // With no file to name, the commands look at the whole repository, and with no manifest,
    // Makefile or workflow the gates fall back to two Cargo commands.
    const ActionSlice overview = build_action_slice({}, {empty, none, empty_index, bare.path()}, {});
    EXPECT_EQ(overview.next_safe_commands,
              (std::vector<std::string>{"corv repo-view", "corv hotspots --limit 10", "corv context --changed"}));
    EXPECT_EQ(overview.verification_gates, (std::vector<std::string>{"cargo clippy --workspace --all-targets -- -D warnings",
                                                                      "cargo test --workspace"}));
    const snapshot::Snapshot docs = snapshot_of({"docs/a.md", "tests/api_test.rs"}, {});
    const ImporterIndex docs_index(docs);
    const SnapshotFileIndex docs_counts = snapshot_file_index(docs);
    const ActionSlice doctor = build_action_slice({.file = "docs/a.md"}, {docs, docs_counts, docs_index, bare.path()}, {});
    // A documentation file replaces the fallback gates with a single one; no build or test is
    // asked for.
    EXPECT_EQ(doctor.verification_gates, (std::vector<std::string>{"corv doctor"}));
    const ActionSlice rust_test =
        build_action_slice({.file = "tests/api_test.rs"}, {docs, docs_counts, docs_index, bare.path()}, {});
    // For a Rust file under tests the fallback gates stay and one for that test alone is added,
    // named after the file without its extension.
    EXPECT_EQ(rust_test.verification_gates, (std::vector<std::string>{"cargo clippy --workspace --all-targets -- -D warnings",
                                                                       "cargo test --workspace",
                                                                       "cargo test --test api_test"}));
    // A test file that is itself the target counts as its own likely test.
    EXPECT_EQ(rust_test.likely_tests, (std::vector<std::string>{"tests/api_test.rs"}));
}

}  // namespace
}  // namespace corv::analyzer::findings
