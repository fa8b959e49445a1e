// The directory walk on fixture repositories: order, the name filters, the
// ignore file, the extension and script filters, depth and symbolic links,
// and the warnings of the files the analysis then turns away.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/paths/paths.h"
#include "discover/walk.h"
#include "scan/analyze_file.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Runs the directory walk over temporary trees and compares the files it lists, mostly as paths
// relative to the root. This helper canonicalises the root, walks it with a fresh visited set and
// strips the root from each result; a file outside the root would keep its full path and so fail
// the comparison. Tests build a tree, choose WalkSettings and state the exact list in walk order.
// Others ask walk_reaches about single paths, or call the script, extension and hidden-name
// filters directly.
std::vector<std::string> walk_relative(const fs::path& root, const WalkSettings& settings) {
    fs::path canonical = fs::canonical(root);
    std::set<fs::path> visited;
    std::vector<fs::path> files;
    Result<void> walked = walk_source_tree(root, canonical, settings, 0, std::nullopt, visited, files);
    EXPECT_TRUE(walked.ok());
    std::vector<std::string> relative;
    for (const fs::path& file : files) {
        relative.emplace_back(paths::strip_prefix(file.native(), canonical.native()).value_or(file.native()));
    }
    return relative;
}

// Sets the extension filter alone; every other setting keeps its default, so a test changes just
// the one it is about.
WalkSettings settings_with(std::vector<std::string> extensions) {
    WalkSettings settings;
    settings.extensions = make_extension_set(extensions);
    return settings;
}

// One tree holds a file for each filter, so the expected list shows how they combine. A walked
// file is not always an analysed one: the second half feeds the same list to analyze_file and
// checks what that step drops.
TEST(Walk, OrderFiltersAndIgnoreFile) {
    testing::TempDir dir;
    dir.write(".corvignore", "ignored_dir\n*.log\n@corvignore: dead-ok src/legacy/**\n");
    dir.write(".corvaneignore", "src\n");  // shadowed by .corvignore
    dir.write(".github/workflows/ci.yml", "on: push\n");
    dir.write(".vscode/settings.json", "{}");
    dir.write(".corvane/snapshot.json", "{}");
    dir.write(".env", "A=1\n");
    // The name has an extension, but hidden names outside the allowed list are dropped.
    dir.write(".eslintrc.js", "module.exports = {};\n");
    dir.write("node_modules/pkg/index.ts", "");
    // Differs from node_modules in case alone and is still walked: the skipped directory names are
    // matched case-sensitively.
    dir.write("Node_Modules/x.ts", "");
    dir.write("target", "");
    dir.write("b.ts", "");
    dir.write("A.ts", "");
    // The lone 0xFF byte is never valid UTF-8. The walk lists the file all the same, and
    // analyze_file rejects it later.
    dir.write("bad.ts", "const a = '\xff';\n");
    dir.write("build.sh", "echo\n");
    dir.write("debug.log", "");
    dir.write("ignored_dir/x.ts", "");
    // The content is plain text, so the "binary file" warning expected below must come from the
    // name.
    dir.write("logo.png", "not really");
    dir.write("Makefile", "all:\n");
    // A node script, left out because the set below has no JavaScript extension; "tool" is kept,
    // since its bash line goes with "sh".
    dir.write("runner", "#!/usr/bin/env node\n");
    dir.write("src/app.ts", "");
    dir.write("src/z/deep.ts", "");
    dir.write("tool", "#!/bin/bash\n");

    fs::path root = fs::canonical(dir.path());
    WalkSettings settings = settings_with({"ts", "yml", "sh", "mk", "png"});
    IgnoreFileRules rules = load_ignore_patterns(root);
    // The "@corvignore: dead-ok" line lands in its own list and not among the ignore patterns.
    EXPECT_EQ(rules.dead_ok, std::vector<std::string>{"src/legacy/**"});
    settings.ignore = build_ignore_globset(rules.patterns, root);

    // Sorted without regard to case, which puts "logo.png" before "Makefile" and "Node_Modules".
    // Both ignore files are listed although neither has an extension from the set, while ".env" is
    // an allowed hidden name and still falls to the extension filter.
    std::vector<std::string> expected = {".corvaneignore", ".corvignore", ".github/workflows/ci.yml",
                                         "A.ts",           "b.ts",        "bad.ts",
                                         "build.sh",       "logo.png",    "Makefile",
                                         "Node_Modules/x.ts", "src/app.ts", "src/z/deep.ts",
                                         "tool"};
    EXPECT_EQ(walk_relative(root, settings), expected);

    // The files the analysis turns away say so, in walk order.
    FileAnalysisContext context;
    context.root = root;
    AnalysisWarnings warnings;
    std::vector<std::string> analysed;
    for (const std::string& relative : expected) {
        Result<snapshot::FileAnalysis> record = analyze_file(root / relative, context, warnings);
        if (record.ok()) {
            analysed.push_back(record->path);
        } else {
            // A rejected file must give the kind of error that means "skip"; any other failure
            // would be a real one.
            EXPECT_TRUE(skips_file(record.error()));
        }
    }
    EXPECT_EQ(warnings, (AnalysisWarnings{"[corvane][warn] Skipping file with invalid UTF-8: " + (root / "bad.ts").string(),
                                          "[corvane][warn] Skipping binary file: " + (root / "logo.png").string()}));
    // 13 files are walked and 2 turned away, bad.ts and logo.png, which leaves 11 records.
    EXPECT_EQ(analysed.size(), expected.size() - 2);
}

// 100,000 glob lines make more program than RE2 takes at once: every glob
// still holds, the first and the last alike.
TEST(Walk, AnIgnoreFileOfManyGlobsKeepsEveryGlob) {
    testing::TempDir dir;
    std::string lines = "src/first_*.ts\n";
    for (int i = 0; i < 100'000; ++i) lines += "gen" + std::to_string(i) + "/**/*.tmp" + std::to_string(i) + "\n";
    lines += "src/last_*.ts\n";
    dir.write(".corvignore", lines);
    for (const char* path : {"src/first_a.ts", "src/keep.ts", "src/last_b.ts", "gen77/x/y.tmp77", "gen77/y.tmp78"}) {
        dir.write(path, "");
    }
    const fs::path root = fs::canonical(dir.path());
    // The tmp extensions are let in here so that the ignore globs alone decide about those files.
    WalkSettings settings = settings_with({"ts", "tmp77", "tmp78"});
    settings.ignore = build_ignore_globset(load_ignore_patterns(root).patterns, root);
    EXPECT_EQ(walk_relative(root, settings), (std::vector<std::string>{".corvignore", "gen77/y.tmp78", "src/keep.ts"}));
}

// Needs a case-sensitive file system, since "A.ts" and "a.ts" must be two files.
TEST(Walk, NamesEqualAfterLowerCasingComeBeforeLaterNames) {
    testing::TempDir dir;
    dir.write("b.ts", "");
    dir.write("A.ts", "");
    dir.write("a.ts", "");
    std::vector<std::string> files = walk_relative(dir.path(), settings_with({"ts"}));
    // Stops the test before files[2] is read from a shorter list.
    ASSERT_EQ(files.size(), 3u);
    // Compared as a set because the order between two names equal in lower case is left open.
    EXPECT_EQ((std::set<std::string>{files[0], files[1]}), (std::set<std::string>{"A.ts", "a.ts"}));
    EXPECT_EQ(files[2], "b.ts");
}

TEST(Walk, WithoutAnExtensionSetEveryFileIsListed) {
    testing::TempDir dir;
    dir.write(".env", "A=1\n");
    dir.write(".env.production", "A=2\n");
    dir.write("blob.bin", "x");
    EXPECT_EQ(walk_relative(dir.path(), WalkSettings{}),
              (std::vector<std::string>{".env", ".env.production", "blob.bin"}));
}

// The two switches are independent: scan_all opens node_modules and venv but no hidden folder, and
// show_hidden opens .hidden but neither .git nor node_modules.
TEST(Walk, ScanAllAndShowHidden) {
    testing::TempDir dir;
    dir.write(".git/config.ts", "");
    dir.write("node_modules/m.ts", "");
    dir.write("venv/v.ts", "");
    dir.write(".hidden/h.ts", "");

    WalkSettings scan_all = settings_with({"ts"});
    scan_all.scan_all = true;
    // Still hidden: .git and .hidden stay out without show hidden.
    EXPECT_EQ(walk_relative(dir.path(), scan_all), (std::vector<std::string>{"node_modules/m.ts", "venv/v.ts"}));

    WalkSettings show_hidden = settings_with({"ts"});
    show_hidden.show_hidden = true;
    EXPECT_EQ(walk_relative(dir.path(), show_hidden), (std::vector<std::string>{".hidden/h.ts"}));
}

// Depth counts folders below the root: 0 lists the root's own files, 1 adds a/one.ts, and
// a/b/two.ts would need 2. Folders and files sort together, so "a" comes before "top.ts".
TEST(Walk, MaximumDepth) {
    testing::TempDir dir;
    dir.write("top.ts", "");
    dir.write("a/one.ts", "");
    dir.write("a/b/two.ts", "");
    WalkSettings settings = settings_with({"ts"});
    settings.max_depth = 0;
    EXPECT_EQ(walk_relative(dir.path(), settings), (std::vector<std::string>{"top.ts"}));
    settings.max_depth = 1;
    EXPECT_EQ(walk_relative(dir.path(), settings), (std::vector<std::string>{"a/one.ts", "top.ts"}));
}

// The watch's question about one path gets the walk's answer for every file
// of a tree with each kind of filter, and judges a gone file by its name.
TEST(WalkReaches, AgreesWithTheWalk) {
    testing::TempDir dir;
    for (const char* file : {"top.ts", "notes.txt", "debug.log", "a/one.ts", "a/b/two.ts", "a/b/c/deep.ts",
                             "ignored_dir/x.ts", "node_modules/pkg/index.ts", ".git/hooks/x.ts", ".corvane/r.ts",
                             ".github/ci.ts", "src/run", "build.sh"}) {
        dir.write(file, "");
    }
    dir.write("tool", "#!/bin/sh\necho\n");
    const fs::path root = fs::canonical(dir.path());
    WalkSettings settings = settings_with({"ts", "sh"});
    settings.ignore = build_ignore_globset({"ignored_dir", "*.log"}, root);
    // Keeps a/b/two.ts and cuts a/b/c/deep.ts, so the depth limit is among the filters compared.
    settings.max_depth = 2;

    const std::vector<std::string> walked = walk_relative(root, settings);
    const std::set<std::string> listed(walked.begin(), walked.end());
    // Visits everything on disk, including what the walk skipped, so both answers of walk_reaches
    // are checked against the list.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative(paths::strip_prefix(entry.path().native(), root.native()).value());
        EXPECT_EQ(walk_reaches(entry.path(), root, settings, nullptr, false), listed.contains(relative)) << relative;
    }
    // The last argument says whether the path is meant as a directory. It has to be passed in,
    // because a path that is gone can't be looked up.
    EXPECT_TRUE(walk_reaches(root / "a/gone.ts", root, settings, nullptr, false));
    EXPECT_FALSE(walk_reaches(root / "node_modules/gone.ts", root, settings, nullptr, false));
    EXPECT_TRUE(walk_reaches(root / "a/b", root, settings, nullptr, true));
    EXPECT_FALSE(walk_reaches(root / "a/b/c", root, settings, nullptr, true));  // past the depth limit
    EXPECT_FALSE(walk_reaches(root / ".corvane", root, settings, nullptr, true));
    EXPECT_FALSE(walk_reaches("/elsewhere/x.ts", root, settings, nullptr, false));
}

TEST(Walk, SymbolicLinksStayInsideTheRootAndDoNotLoop) {
    testing::TempDir outside;
    outside.write("secret.ts", "");
    testing::TempDir dir;
    dir.write("src/a.ts", "");
    // Leads to a folder outside the root, so secret.ts must not appear in the result.
    fs::create_directory_symlink(outside.path(), dir.path() / "escape");
    // Points back at its own parent; without the visited set the walk would go down src/self/self
    // and on.
    fs::create_directory_symlink(dir.path() / "src", dir.path() / "src" / "self");
    fs::create_symlink(dir.path() / "src" / "a.ts", dir.path() / "z.ts");
    // The file reached through a link is listed again, under its canonical path.
    EXPECT_EQ(walk_relative(dir.path(), settings_with({"ts"})), (std::vector<std::string>{"src/a.ts", "src/a.ts"}));
}

TEST(Walk, StampsEachFileAsItIsListed) {
    testing::TempDir dir;
    dir.write("src/a.ts", "12345");
    dir.write(".hidden/c.ts", "");
    // The link's own name is not hidden, so the walk enters .hidden through it, although it skips
    // that folder when met directly.
    fs::create_directory_symlink(dir.path() / ".hidden", dir.path() / "src" / "linked");
    fs::create_symlink(dir.path() / "src" / "a.ts", dir.path() / "z.ts");
    // A whole second, so that it can be compared with the mtime in seconds below.
    const auto second = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000)));
    // Must come after the file is written, because writing would set the time anew.
    fs::last_write_time(dir.path() / "src" / "a.ts", second);
    const fs::path root = fs::canonical(dir.path());
    std::set<fs::path> visited;
    std::vector<fs::path> files;
    std::vector<FileStat> stats;
    // The optional last argument collects one FileStat per listed file, at the same index as in
    // files.
    ASSERT_TRUE(walk_source_tree(root, root, settings_with({"ts"}), 0, nullptr, visited, files, &stats).ok());
    // The hidden directory is reached through its link alone; the file link
    // is a second sight of src/a.ts.
    ASSERT_EQ(files, (std::vector<fs::path>{root / "src/a.ts", root / ".hidden/c.ts", root / "src/a.ts"}));
    ASSERT_EQ(stats.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileStat expected = stat_file(files[i]);
        EXPECT_TRUE(stats[i].found);
        EXPECT_EQ(stats[i].size, expected.size) << files[i];
        EXPECT_EQ(stats[i].mtime, expected.mtime) << files[i];
    }
    // Fixed values for the first file: the loop only compares with stat_file, so an error common
    // to both would pass there.
    EXPECT_EQ(stats[0].size, 5u);
    EXPECT_EQ(stats[0].mtime, 1700000000u);
}

// The canonical root given here exists and only the start directory is missing, so the error must
// come from opening that directory.
TEST(Walk, AMissingRootIsAnError) {
    testing::TempDir dir;
    std::set<fs::path> visited;
    std::vector<fs::path> files;
    Result<void> walked =
        walk_source_tree(dir.path() / "missing", dir.path(), WalkSettings{}, 0, std::nullopt, visited, files);
    ASSERT_FALSE(walked.ok());
    EXPECT_EQ(walked.error().kind, ErrorKind::NotFound);
}

// A script passes when its interpreter's language has an extension in the set: node fits "mjs" but
// not "ts" or "sh". Without a set any known script passes, but a file with no "#!" line still
// fails.
TEST(ScriptFilter, FollowsTheInterpreterLanguage) {
    testing::TempDir dir;
    fs::path node = dir.write("runner", "#!/usr/bin/env node\n");
    fs::path bash = dir.write("tool", "#!/bin/bash\n");
    fs::path plain = dir.write("notes", "hello\n");
    fs::path empty = dir.write("empty", "");
    std::optional<ExtensionSet> ts_only = make_extension_set(std::vector<std::string>{"ts", "sh"});
    EXPECT_FALSE(passes_script_filter(node, ts_only));
    EXPECT_TRUE(passes_script_filter(node, make_extension_set(std::vector<std::string>{"mjs"})));
    EXPECT_TRUE(passes_script_filter(bash, ts_only));
    EXPECT_TRUE(passes_script_filter(bash, std::nullopt));
    EXPECT_FALSE(passes_script_filter(plain, std::nullopt));
    EXPECT_FALSE(passes_script_filter(empty, std::nullopt));
    // Only the last extension counts and its case is ignored, so "archive.tar.GZ" matches "gz".
    EXPECT_TRUE(passes_extension_filter(dir.path() / "archive.tar.GZ", make_extension_set(std::vector<std::string>{"gz"})));
    // A leading dot starts a name, not an extension, so ".bashrc" has none to match.
    EXPECT_FALSE(passes_extension_filter(dir.path() / ".bashrc", make_extension_set(std::vector<std::string>{"bashrc"})));
}

// The .env family matches in any case, but ".envrc" shows that starting with ".env" is not enough.
// Likewise ".corvane.toml" is allowed and the ".corvane" folder is not.
TEST(HiddenNames, AllowedList) {
    for (const char* name : {".env", ".ENV.local", ".corvignore", ".corvaneignore", ".corvane.toml", ".example", ".github"}) {
        EXPECT_TRUE(is_allowed_hidden_name(name)) << name;
    }
    for (const char* name : {".corvane", ".envrc", ".vscode", ".eslintrc.js", ".git"}) {
        EXPECT_FALSE(is_allowed_hidden_name(name)) << name;
    }
}

}  // namespace
}  // namespace corv::analyzer
