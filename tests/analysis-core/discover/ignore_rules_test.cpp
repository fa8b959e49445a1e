// Ignore rules: reading the ignore file with its directives, compiling
// patterns into the matcher, and git's verdict compared with `git check-ignore`.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "discover/ignore_rules.h"
#include "discover/walk.h"
#include "platform/process.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// The lookup is repeated after each write. Once both files exist `.corvignore` is the one found,
// and the patterns are `new` alone, so the two files are not merged.
TEST(IgnoreFile, CorvignoreWinsOverCorvaneignore) {
    testing::TempDir dir;
    EXPECT_FALSE(find_ignore_file(dir.path()));
    dir.write(".corvaneignore", "old\n");
    EXPECT_EQ(find_ignore_file(dir.path()), dir.path() / ".corvaneignore");
    dir.write(".corvignore", "new\n");
    EXPECT_EQ(find_ignore_file(dir.path()), dir.path() / ".corvignore");
    EXPECT_EQ(load_ignore_patterns(dir.path()).patterns, std::vector<std::string>{"new"});
}

// Lines are trimmed, carriage return included, and blank lines and comments dropped, indented ones
// too. A directive counts only with the exact word `dead-ok` and a pattern after it, which goes to
// `dead_ok` and not to `patterns`; `dead-okay`, `keep` and a bare directive give nothing. The line
// with byte 0xFF, which is not valid UTF-8, is dropped alone, and `last` is read without a newline
// at its end.
TEST(IgnoreFile, LinesCommentsAndDirectives) {
    testing::TempDir dir;
    dir.write(".corvignore",
              "dist\r\n"
              "   # indented comment\r\n"
              "    \r\n"
              "  *.log  \r\n"
              "@corvignore:   dead-ok    src/legacy/**   \r\n"
              "@corvignore: dead-ok\r\n"
              "@corvignore: dead-okay x\r\n"
              "@corvignore: keep x\r\n"
              "@corvignore:\r\n"
              "bad\xff line\n"
              "last");
    IgnoreFileRules rules = load_ignore_patterns(dir.path());
    EXPECT_EQ(rules.patterns, (std::vector<std::string>{"dist", "*.log", "last"}));
    EXPECT_EQ(rules.dead_ok, std::vector<std::string>{"src/legacy/**"});
}

// The name is present but cannot be read as text; the result is empty rules and not an error the
// caller must handle.
TEST(IgnoreFile, AnIgnoreFileThatIsADirectoryGivesNothing) {
    testing::TempDir dir;
    fs::create_directory(dir.path() / ".corvignore");
    IgnoreFileRules rules = load_ignore_patterns(dir.path());
    EXPECT_TRUE(rules.patterns.empty());
    EXPECT_TRUE(rules.dead_ok.empty());
}

struct MatchCase {
    std::vector<std::string> patterns;
    std::string path;  // relative to the root, or absolute when it starts with "/"
    bool ignored;
};

TEST(IgnoreMatcher, PatternKinds) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    // Only `build` exists on disk. `missing/dir` and the `gen` names do not, so a match does not
    // depend on the entry being there.
    fs::create_directories(root / "build");
    std::vector<MatchCase> cases = {
        {{"*.log"}, "a/b/c.log", true},           // "*" also matches "/"
        {{"*.log"}, "a/b/c.txt", false},
        {{"build/"}, "build/x.ts", true},         // a path pattern's trailing "/" changes nothing
        {{"build"}, "build/x.ts", true},
        {{"build"}, "buildx/x.ts", false},        // component-wise prefix
        {{"gen*/"}, "generated", true},           // the entry itself
        {{"gen*/"}, "genx/deep/file.ts", true},   // and everything below it
        {{"gen*/"}, "src/gen1/file.ts", false},
        {{"./src/*.ts"}, "src/a.ts", true},       // "./" collapses into the anchor
        {{"missing/dir"}, "missing/dir/a.ts", true},
        {{"# comment", "@corvignore: dead-ok x", ""}, "x", false},
        {{"src\\*.ts"}, "src/a.ts", true},        // backslashes are separators, never escapes
    };
    for (const MatchCase& c : cases) {
        IgnoreMatcher matcher = build_ignore_globset(c.patterns, root);
        EXPECT_EQ(is_ignored_path(matcher, root / c.path), c.ignored) << c.patterns.front() << " vs " << c.path;
    }
}

// A leading `/` means the file system's root here, unlike in `.gitignore`, where it would mean the
// directory of the ignore file.
TEST(IgnoreMatcher, AnAbsolutePathPatternNamesThatLocation) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    IgnoreMatcher matcher = build_ignore_globset({"/opt/vendor"}, root);
    ASSERT_EQ(matcher.paths.size(), 1u);
    EXPECT_EQ(matcher.paths[0], fs::path("/opt/vendor"));
    EXPECT_TRUE(is_ignored_path(matcher, "/opt/vendor/lib.ts"));
    EXPECT_FALSE(is_ignored_path(matcher, root / "opt/vendor/lib.ts"));
}

// Path patterns are looked up, not weighed one by one: a long ignore file
// costs no more per entry than a short one, with the same answers.
TEST(IgnoreMatcher, ManyPathPatternsAnswerAsFew) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    std::vector<std::string> patterns;
    for (int i = 0; i < 50'000; ++i) patterns.push_back("gen/part" + std::to_string(i) + ".ts");
    // The leading `./`, the doubled slash and the trailing slash must fold away, since the lookup
    // below asks for `vendor/lib`.
    patterns.push_back("./vendor//lib/");
    // `/` lies above every absolute path, so a matcher holding it ignores them all. It goes in
    // last so that `pop_back` can take it off for the second matcher; otherwise the checks for
    // false below could not hold.
    patterns.push_back("/");
    IgnoreMatcher matcher = build_ignore_globset(patterns, root);
    patterns.pop_back();
    IgnoreMatcher without_root = build_ignore_globset(patterns, root);
    EXPECT_TRUE(is_ignored_path(without_root, root / "gen/part49999.ts"));
    // A lookup must consider the path and its parents: `gen/part7.ts/inner` is found through
    // `gen/part7.ts`. `gen/part7.tsx` shares only text with it, and `gen` is above the patterns,
    // not below one.
    EXPECT_TRUE(is_ignored_path(without_root, root / "gen/part7.ts/inner"));
    EXPECT_FALSE(is_ignored_path(without_root, root / "gen/part7.tsx"));
    EXPECT_FALSE(is_ignored_path(without_root, root / "gen"));
    EXPECT_TRUE(is_ignored_path(without_root, root / "vendor/lib/a.ts"));
    EXPECT_TRUE(is_ignored_path(without_root, root / "vendor/lib"));
    EXPECT_FALSE(is_ignored_path(without_root, root / "vendor/library.ts"));
    EXPECT_TRUE(is_ignored_path(matcher, "/anywhere/at/all"));
}

TEST(IgnoreMatcher, AnInvalidGlobIsWarnedAboutAndDropped) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    ::testing::internal::CaptureStderr();
    // The broken pattern comes first, so the test also shows that the one after it is still
    // compiled.
    IgnoreMatcher matcher = build_ignore_globset({"src/[abc", "*.tmp"}, root);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("[corvane][warn] invalid ignore glob 'src/[abc': ")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(is_ignored_path(matcher, root / "x.tmp"));
    EXPECT_FALSE(is_ignored_path(matcher, root / "src/a"));
}

// The name index may let through what no pattern matches, never the reverse.
TEST(IgnoreNameIndex, RefusesOnlyNamesNoPatternCouldMatch) {
    // `patterns` is the text of a whole ignore file and `name` a single path component.
    // `may_match` false is a final no, while true only means that the full rules have to be asked.
    struct Case {
        const char* patterns;
        const char* name;
        bool may_match;
    };
    const Case cases[] = {
        {"*.log\n", "a.log", true},
        {"*.log\n", "a.txt", false},
        {"ignored_1_*.tmp\nignored_2_*.tmp\n", "ignored_2_x.tmp", true},
        {"ignored_1_*.tmp\nignored_2_*.tmp\n", "f1.ts", false},
        {"very_long_literal_start*\n", "very_long_literal_start.x", true},
        {"very_long_literal_start*\n", "very_long", false},
        {"!keep.log\n# c\n\n", "keep.log", false},  // negations and comments never ignore
        {"build/\n", "build", true},
        {"src/gen/*.ts\n", "a.ts", true},  // a path pattern's last component
        {"src/gen/*.ts\n", "gen", false},
        {"out/**\n", "anything", true},
        {"[abc]x\n", "zx", true},  // a class counts as any byte
        {"[[:alpha:]]x\n", "qx", true},
        {"[[:alpha:]]x\n", "qy", false},
        {"\\#h\n", "#h", true},
        {"a\\*b\n", "a*b", true},
        {"a\\*b\n", "axb", false},
        {"t.ts  \n", "t.ts", true},  // trailing blanks: any reading
        {"t.ts\\ \n", "t.ts ", true},
        {"c.ts\r\n", "c.ts", true},
        {"\xEF\xBB\xBF" "bom.ts\n", "bom.ts", true},
        {"a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*r*s*t*z\n", "abcdefghijklmnopqrstuvwxyy", false},
    };
    for (const Case& c : cases) {
        IgnoreNameIndex index;
        index.add_patterns(c.patterns);
        EXPECT_EQ(index.may_match(c.name), c.may_match) << c.patterns << " vs " << c.name;
    }
    // With the flag set case is folded on both sides: `*.LOG` admits `a.log` and `ReadMe` admits
    // `README`.
    IgnoreNameIndex folded(true);
    folded.add_patterns("*.LOG\nReadMe\n");
    EXPECT_TRUE(folded.may_match("a.log"));
    EXPECT_TRUE(folded.may_match("README"));
}

// git's own answer, the reference for the in-process check.
bool git_command_says_ignored(const fs::path& root, const std::string& relative) {
    platform::ProcessSpec spec;
    // `--` keeps the name `--stdin` from being read as an option. Without `--no-index` the command
    // consults the index, so a tracked file is reported as not ignored even when a pattern matches
    // it.
    spec.argv = {"git", "-c", "core.fsmonitor=false", "check-ignore", "-q", "--", relative};
    spec.cwd = root.string();
    spec.env_set = testing::fixture_git_environment(root);
    Result<platform::ProcessResult> result = platform::run_process(spec);
    // `check-ignore -q` exits with 0 for ignored and 1 for not ignored; other codes are errors.
    // Those fail the test here, since the returned false alone would look like a plain no.
    EXPECT_TRUE(result && (result->exit_code == 0 || result->exit_code == 1)) << relative;
    return result && result->exit_code == 0;
}

// A repository with nested ignore files, negations (one that cannot re-include
// a file below an ignored directory), info/exclude, core.excludesFile, a
// tracked file that a pattern matches and an ignored directory holding a
// tracked file.
fs::path make_ignore_fixture(const fs::path& dir) {
    // The repository sits one level down so that `global-excludes` can lie beside it and not among
    // its files.
    const fs::path root = dir / "repo";
    testing::write_fixture_files(
        root, {{".gitignore", "*.log\n!keep.log\nbuild/\ndist/\n/top-only.ts\n--stdin\n"},
               {"src/.gitignore", "*.gen.ts\n!important.gen.ts\ngenerated/\n"},
               {"src/deep/.gitignore", "!*.log\n"},
               // Forms the name index must not refuse: classes, escapes,
               // trailing blanks, a carriage return, "**" and path patterns.
               {"lib/.gitignore",
                "[[:digit:]]x.ts\n\\#hash.ts\ntrail.ts \ncr.ts\r\nout/**\n**/deep.ts\nmid/*/leaf.ts\n[!a]b.ts\n"},
               {"lib/1x.ts", ""},
               {"lib/#hash.ts", ""},
               {"lib/trail.ts", ""},
               {"lib/cr.ts", ""},
               {"lib/out/o.ts", ""},
               {"lib/z/deep.ts", ""},
               {"lib/mid/m/leaf.ts", ""},
               {"lib/cb.ts", ""},
               {"lib/ab.ts", ""},
               {"src/a.ts", ""},
               {"src/x.gen.ts", ""},
               {"src/important.gen.ts", ""},
               {"src/generated/g.ts", ""},
               {"src/top-only.ts", ""},
               {"src/deep/info.log", ""},
               {"src/deep/d.ts", ""},
               {"top-only.ts", ""},
               {"keep.log", ""},
               {"debug.log", ""},
               {"tracked.log", ""},
               {"build/out.ts", ""},
               {"build/keep.log", ""},
               {"dist/tracked.ts", ""},
               {"dist/untracked.ts", ""},
               {"secret/s.ts", ""},
               {"notes.bak", ""},
               {"--stdin", ""},
               {"main.ts", ""}});
    testing::write_fixture_files(dir, {{"global-excludes", "*.bak\n"}});
    testing::run_fixture_git(root, {"init", "--quiet", "--initial-branch=main"});
    testing::run_fixture_git(root, {"config", "core.excludesFile", (dir / "global-excludes").string()});
    // Written after `init`, which creates `.git`, and before `add --all`, which would otherwise
    // track `secret/s.ts` and so make it not ignored.
    testing::write_fixture_files(root, {{".git/info/exclude", "secret/\n"}});
    testing::run_fixture_git(root, {"add", "--all"});
    // `tracked.log` and `dist/tracked.ts` match ignore patterns and are tracked only through the
    // force, while `dist/untracked.ts` stays ignored.
    testing::run_fixture_git(root, {"add", "--force", "--", "tracked.log", "dist/tracked.ts"});
    testing::run_fixture_git(root, {"commit", "--quiet", "-m", "fixture"});
    return fs::canonical(root);
}

TEST(GitCheckIgnore, AgreesWithGitOnEveryPath) {
    testing::TempDir dir;
    const fs::path root = make_ignore_fixture(dir.path());
    GitIgnoreCheck check = open_git_ignore_check(root);
    std::size_t ignored = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".git") {
            // Skipping the entry is not enough: without this call the iterator would descend into
            // `.git` on its next step.
            it.disable_recursion_pending();
            continue;
        }
        const std::string relative = fs::relative(it->path(), root).string();
        const bool expected = git_command_says_ignored(root, relative);
        EXPECT_EQ(git_check_ignored(check, it->path()), expected) << relative;
        ignored += expected ? 1 : 0;
    }
    // The fixture exercises both answers.
    EXPECT_GT(ignored, 5u);
    EXPECT_TRUE(git_check_ignored(check, root / "--stdin"));
    EXPECT_FALSE(git_check_ignored(check, root / "main.ts"));
    // An empty path and a path outside the repository are not ignored, the latter although its
    // name fits the `*.bak` pattern of the global excludes.
    EXPECT_FALSE(git_check_ignored(check, fs::path()));
    EXPECT_FALSE(git_check_ignored(check, dir.path() / "global-excludes.bak"));
}

TEST(GitCheckIgnore, TheWalkKeepsWhatGitDoesNotIgnore) {
    testing::TempDir dir;
    const fs::path root = make_ignore_fixture(dir.path());
    auto walk = [&](bool respect_git_ignore) {
        WalkSettings settings;
        settings.respect_git_ignore = respect_git_ignore;
        std::set<fs::path> visited;
        std::vector<fs::path> files;
        EXPECT_TRUE(walk_source_tree(root, root, settings, 0, root, visited, files).ok());
        return files;
    };
    // Everything the walk finds without git, minus what git ignores (the file
    // itself or a directory above it), in walk order.
    std::vector<fs::path> expected;
    // The reference list takes the walk without git and asks the git command about each file and
    // the directories above it.
    for (const fs::path& file : walk(false)) {
        const std::string relative = fs::relative(file, root).string();
        bool ignored = false;
        // For `src/generated/g.ts` the loop asks about `src`, then `src/generated`, which is
        // ignored and ends it. Otherwise the last search finds no slash, `substr` yields the whole
        // path and the loop stops after asking about the file itself.
        for (std::size_t slash = 0; !ignored && slash != std::string::npos;) {
            slash = relative.find('/', slash + 1);
            ignored = git_command_says_ignored(root, relative.substr(0, slash));
        }
        if (!ignored) expected.push_back(file);
    }
    EXPECT_EQ(walk(true), expected);
    // Guards against a fixture in which git ignores nothing, where the comparison above would hold
    // without any filtering.
    EXPECT_LT(expected.size(), walk(false).size());
}

TEST(GitCheckIgnore, NoRepositoryMeansNotIgnored) {
    testing::TempDir dir;
    GitIgnoreCheck check = open_git_ignore_check(dir.path());
    EXPECT_FALSE(git_check_ignored(check, dir.path() / "a.tmp"));
}

}  // namespace
}  // namespace corv::analyzer
