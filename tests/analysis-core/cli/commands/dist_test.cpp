// `corv dist` as users run it on small fixtures: the summary and JSON of a
// map that ships one of two exports, a map that ships both, the errors, the
// report file, maps reached twice or through a looping link, and the
// artifacts the run refreshes (findings, agent guide, manifest).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSource =
    "export function used() {}\n\n\n\n\n\n\n\n\nexport function unused() {}\n";

// The source text stays the same from case to case and just the map differs, so a change in a
// result can be put down to the map.
std::vector<FixtureFile> fixture_with_map(const std::string& map) {
    return {{"src/a.ts", kSource}, {"dist/a.js.map", map}};
}

// Takes the base list by value, so shared constants such as kFixtureP are extended in a copy and
// stay unchanged for the next test.
std::vector<FixtureFile> with_files(std::vector<FixtureFile> files, const std::vector<FixtureFile>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

const std::string kNameMap = R"({"version":3,"sources":["src/a.ts"],"names":["used"],"mappings":"AAAAA"})";
// Built during static initialization, which runs top to bottom within one source file. kSource and
// kNameMap have to stay above this line, and this constant above kCases, or they would be read
// before they are constructed.
const std::vector<FixtureFile> kFixtureP = fixture_with_map(kNameMap);
const std::vector<std::string> kDistP = {"--quiet", "dist", "--source-map", "dist/a.js.map", "--src", "."};

// The order of the two lists decides where a flag lands. with({"--json"}, kDistP) puts the global
// flag ahead of the dist subcommand, while with(kDistP, {"--report", ...}) adds an option of dist
// behind it.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<CliCase> kCases = {
    {.name = "summary_of_one_dead_export",
     .args = kDistP,
     .expect_stdout = Exactly(read_golden("dist_fixture_p.txt")),
     .files = kFixtureP},
    {.name = "json_report", .args = with({"--json"}, kDistP), .expect_stdout = Exactly(read_golden("dist_fixture_p.json")),
     .files = kFixtureP},
    {.name = "every_export_mapped_by_line",
     .args = kDistP,
     .expect_stdout = Matches("(?s)  Analysis level:  line\n.*\n\nNo runtime-local candidates found across analyzed "
                              "chunks\\.\n$"),
     .files = fixture_with_map(R"({"version":3,"sources":["src/a.ts"],"mappings":"AAAA;AASA"})")},
    {.name = "source_directory_missing",
     .args = {"--quiet", "dist", "--source-map", "dist/a.js.map", "--src", "nosuchdir"},
     .expect_stderr = Exactly("[corv][error] Source directory does not exist: nosuchdir\n"),
     .expect_status = 1,
     .files = kFixtureP},
    {.name = "unsupported_version",
     .args = kDistP,
     .expect_stderr = Exactly("[corv][error] Unsupported source map version: 2\n"),
     .expect_status = 1,
     .files = fixture_with_map(R"({"version":2,"sources":["src/a.ts"],"mappings":""})")},
    {.name = "null_source",
     .args = kDistP,
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Failed to parse source map JSON: invalid type: null, expected a "
                              "string at line 1 column \\d+\n$"),
     .expect_status = 1,
     .files = fixture_with_map(R"({"version":3,"sources":[null],"mappings":""})")},
    {.name = "map_path_missing",
     .args = {"--quiet", "dist", "--source-map", "x.map", "--src", "."},
     .expect_stderr = Exactly("[corv][error] Source map path does not exist: x.map\n"),
     .expect_status = 1,
     .files = kFixtureP},
    {.name = "directory_without_maps",
     .args = {"--quiet", "dist", "--source-map", "empty", "--src", "."},
     .expect_stderr = Exactly("[corv][error] No source maps found in directory: empty\n"),
     .expect_status = 1,
     .files = with_files(kFixtureP, {{"empty/a.js", "x"}, {"empty/.map", ""}})},
    {.name = "no_source_matched",
     .args = kDistP,
     .expect_stderr = Exactly("[corv][error] No source map sources matched files under .\n"),
     .expect_status = 1,
     .files = fixture_with_map(R"({"version":3,"sources":["node_modules/x/y.js"],"mappings":"AAAA"})")},
    {.name = "spinner_reports_failure",
     .args = {"dist", "--source-map", "x.map", "--src", "."},
     .expect_stderr = Contains("[ERR] Analysis failed: Source map path does not exist: x.map\n"),
     .expect_status = 1,
     .files = kFixtureP},
};

CORV_CLI_CASES(DistCli, kCases);

// Keeps the project in work and the cache in .cache beside it, so cache files never turn up among
// the project's own. Files have to be given with the work/ prefix to be seen by a run. Runs of one
// Fixture share the cache, which lets a later command find what an earlier one stored.
struct Fixture {
    TempDir dir;
    explicit Fixture(const std::vector<FixtureFile>& files) { write_fixture_files(dir.path(), files); }
    CliOutput run(const std::vector<std::string>& args) const {
        return run_cli({.args = args,
                        .env = {{"CORV_CACHE_DIR", (dir.path() / ".cache").string()}},
                        .cwd = (dir.path() / "work").string()});
    }
};

// Turns src/a.ts into work/src/a.ts, which lets the lists written for the table above serve the
// tests that run inside work. Arguments need no change, as they are relative to that working
// directory.
std::vector<FixtureFile> under_work(const std::vector<FixtureFile>& files) {
    std::vector<FixtureFile> moved;
    for (const FixtureFile& file : files) moved.push_back({"work/" + file.path, file.text});
    return moved;
}

// Two runs over the same project are compared: one prints the JSON, the other prints the summary
// and writes the JSON to a file. The folder out is not part of the fixture, so the second run has
// to create it.
TEST(DistCommand, ReportFileHoldsTheJsonAndTheSummaryNamesIt) {
    const Fixture fixture(under_work(kFixtureP));
    const CliOutput json = fixture.run(with({"--json"}, kDistP));
    ASSERT_EQ(json.status, 0) << json.stderr_text;
    const CliOutput summary = fixture.run(with(kDistP, {"--report", "out/dist.json"}));
    ASSERT_EQ(summary.status, 0) << summary.stderr_text;
    // 50% is one mapped export out of two. The Report line is expected directly after the chunk
    // counts and ends the block, as the blank line in the pattern shows.
    EXPECT_NE(summary.stdout_text.find("  Bundle coverage: 50%\n  Boot chunks:     1\n  Feature chunks:  0\n"
                                       "  Report:          out/dist.json\n\n"),
              std::string::npos)
        << summary.stdout_text;
    // The file holds the JSON without a final line break, whereas stdout ends with one; hence the
    // added newline.
    EXPECT_EQ(read_text(fixture.dir.path() / "work/out/dist.json") + "\n", json.stdout_text);
}

// The report is the user's file: 0666 less the umask, as any plainly created file.
TEST(DistCommand, ReportFileModeIsTheUmasks) {
    const Fixture fixture(under_work(kFixtureP));
    // The mask belongs to the whole process, so it is put back right after the run and ahead of
    // the first ASSERT. A failed ASSERT returns from the test at once and would otherwise leave
    // 027 in force for the tests that follow.
    const mode_t saved = ::umask(027);
    const CliOutput run = fixture.run(with(kDistP, {"--report", "out/dist.json"}));
    ::umask(saved);
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // The word struct is required here: stat is also the name of a function, which hides the type.
    struct stat status {};
    ASSERT_EQ(::stat((fixture.dir.path() / "work/out/dist.json").c_str(), &status), 0);
    // 07777 strips the file type bits and keeps the permissions along with the setuid, setgid and
    // sticky bits. With the mask 027, 0666 becomes 0640. A report written to a private 0600 file
    // and then renamed into place would fail this check.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(DistCommand, MapReachedTwiceOrThroughALoopCountsOnce) {
    const Fixture fixture(under_work(kFixtureP));
    // The target .. is resolved from the folder holding the link, work/dist, so loop leads back to
    // work. The same map can then also be reached as dist/loop/dist/a.js.map, and so on without
    // end, unless the walk recognises folders it has already visited.
    fs::create_directory_symlink("..", fixture.dir.path() / "work/dist/loop");
    // A directory yields no new map after its file was given; the other way
    // round the file is simply known already.
    const CliOutput output = fixture.run({"--quiet", "dist", "--source-map", "dist", "--source-map", "dist/a.js.map",
                                          "--source-map", "./dist/a.js.map", "--src", "."});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    // One map is counted although it is offered by the directory walk, through the loop and under
    // two spellings of its path, with and without the leading ./ part.
    EXPECT_NE(output.stdout_text.find("  Source maps:      1\n"), std::string::npos) << output.stdout_text;
}

TEST(DistCommand, LinkOutsideTheProjectIsSkippedWithAWarning) {
    const Fixture fixture(under_work(kFixtureP));
    const fs::path outside = fixture.dir.path() / "outside";
    fs::create_directories(outside);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command runs. The map is valid on purpose of the check: were the link
    // followed, it would raise the count below to 2.
    std::ofstream(outside / "b.js.map") << kNameMap;
    fs::create_directory_symlink(outside, fixture.dir.path() / "work/dist/ext");
    const CliOutput output = fixture.run({"--quiet", "dist", "--source-map", "dist", "--src", "."});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_NE(output.stderr_text.find("[corv][warn] skipped source map link outside the project: dist/ext\n"),
              std::string::npos)
        << output.stderr_text;
    EXPECT_NE(output.stdout_text.find("  Source maps:      1\n"), std::string::npos) << output.stdout_text;
}

// Checks that the report printed as JSON is the same one embedded in findings.json and agent.json,
// and that the manifest and the summary carry figures taken from it.
TEST(DistCommand, RefreshedArtifactsCarryTheReport) {
    const Fixture fixture(under_work(kFixtureP));
    const CliOutput json = fixture.run({"--json", "dist", "--source-map", "dist/a.js.map", "--src", "."});
    ASSERT_EQ(json.status, 0) << json.stderr_text;
    // The artifact folder is learned from the stderr line that announces it, so the marker must
    // match up to its trailing space; what follows, up to the line break, is the path.
    const std::string marker = "[corv][dist] refreshed report artifacts under ";
    const std::size_t at = json.stderr_text.find(marker);
    ASSERT_NE(at, std::string::npos) << json.stderr_text;
    const std::size_t end = json.stderr_text.find('\n', at);
    const fs::path dir = json.stderr_text.substr(at + marker.size(), end - at - marker.size());

    // ordered_json keeps members in the order of the text, so comparing two such objects also
    // compares the order of their members. Plain nlohmann::json sorts by key and would hide a
    // difference.
    const auto ordered = [](const std::string& text) { return nlohmann::ordered_json::parse(text); };
    const nlohmann::ordered_json report = ordered(json.stdout_text);
    EXPECT_EQ(ordered(read_text(dir / "findings.json")).at("dist"), report);
    EXPECT_EQ(ordered(read_text(dir / "agent.json")).at("bundle").at("dist"), report);
    EXPECT_EQ(ordered(read_text(dir / "manifest.json")).at("dist").at("coveragePct"), 50);

    // The summary's digest of the report comes last, its members in order.
    const nlohmann::ordered_json summary = ordered(read_text(dir / "findings.json")).at("summary");
    // std::prev on the end of an empty object is undefined, so emptiness has to stop the test
    // first.
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(std::prev(summary.end()).key(), "dist");
    // A list whose elements are all pairs starting with a string becomes an object. The digest
    // repeats the report's values except for impactedFiles, where the list is reduced to its
    // length.
    const nlohmann::ordered_json expected = {{"sourceMaps", report.at("sourceMaps")},
                                             {"treeShakenExports", report.at("treeShakenExports")},
                                             {"coveragePct", report.at("coveragePct")},
                                             {"impactedFiles", report.at("impactedFiles").size()},
                                             {"analysisLevel", report.at("analysisLevel")}};
    EXPECT_EQ(summary.at("dist"), expected);
    // Equality treats an integer and a float of the same value as equal, 50 and 50.0 for instance;
    // comparing the dumped text tells them apart.
    EXPECT_EQ(summary.at("dist").dump(), expected.dump());
}

// Adds 1 for each directory and 0 for anything else, so loose files beside the buckets do not
// count. The iterator throws when projects does not exist, so call this after a command that has
// filled the cache.
std::size_t bucket_count(const fs::path& cache) {
    std::size_t buckets = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache / "projects")) buckets += entry.is_directory();
    return buckets;
}

// `--src` names a folder of the project: the run reads the project's
// snapshot, and the state it keeps in the repository (the atlas) and in the
// cache goes to the project, not to the folder.
TEST(DistCommand, StateOfASourceFolderGoesUnderItsProject) {
    // The source is written relative to the map's own folder: ../src/a.ts seen from dist is
    // src/a.ts in the project.
    const std::vector<FixtureFile> files = {
        {"work/src/a.ts", kSource},
        {"work/dist/a.js.map", R"({"version":3,"sources":["../src/a.ts"],"names":["used"],"mappings":"AAAAA"})"}};
    // The project root is recognised in two ways, each tried alone: a package.json without a git
    // repository, then a git repository without a package.json. The flag is streamed into several
    // checks to show which round failed.
    for (const bool git : {false, true}) {
        const Fixture fixture(git ? files : with_files(files, {{"work/package.json", "{\"name\":\"p\"}\n"}}));
        if (git) git_init_and_commit(fixture.dir.path() / "work");
        const CliOutput output = fixture.run({"--quiet", "dist", "--source-map", "dist/a.js.map", "--src", "src/"});
        ASSERT_EQ(output.status, 0) << output.stderr_text;
        EXPECT_NE(output.stdout_text.find("  Source maps:      1\n"), std::string::npos) << output.stdout_text;
        EXPECT_TRUE(fs::exists(fixture.dir.path() / "work/.corvane/context-atlas/manifest.json")) << git;
        // An atlas below src would mean that the folder given with --src had been taken for a
        // project of its own.
        EXPECT_FALSE(fs::exists(fixture.dir.path() / "work/src/.corvane")) << git;
        // Files are named as the project's snapshot names them.
        EXPECT_NE(output.stdout_text.find(" in src/a.ts:10\n"), std::string::npos) << output.stdout_text;
        // The run read and wrote the project's cache bucket: a scan of the
        // project afterwards finds no other.
        ASSERT_EQ(fixture.run({"--quiet", "scan"}).status, 0);
        // The scan is started from work, so it files its state under the project. Had dist used a
        // bucket for src, there would be two directories by now.
        EXPECT_EQ(bucket_count(fixture.dir.path() / ".cache"), 1U) << git;
    }
}

// A map that cannot be read costs the run only itself when a directory walk
// found it; named on its own, it still ends the run.
TEST(DistCommand, AnUnreadableMapInADirectoryIsLeftOutWithAWarning) {
    // The text fails at column 2: n could begin null, but the o after it cannot continue that
    // word. The valid a.js.map next to it gives the walk something left to analyse.
    const Fixture fixture(under_work(with_files(kFixtureP, {{"dist/b.js.map", "not json"}})));
    const CliOutput walked = fixture.run({"--quiet", "dist", "--source-map", "dist", "--src", "."});
    ASSERT_EQ(walked.status, 0) << walked.stderr_text;
    EXPECT_TRUE(walked.stderr_text.starts_with("[corv][warn] skipped source map dist/b.js.map: Failed to parse source "
                                               "map JSON: expected ident at line 1 column 2\n"))
        << walked.stderr_text;
    EXPECT_NE(walked.stdout_text.find("  Source maps:      1\n"), std::string::npos) << walked.stdout_text;

    // The bad map is reached by the walk as well as by its own name, in another spelling. Being
    // named decides the outcome, even though the directory comes first on the command line.
    const CliOutput named = fixture.run({"--quiet", "dist", "--source-map", "dist", "--source-map", "./dist/b.js.map",
                                         "--src", "."});
    EXPECT_EQ(named.status, 1);
    // The comparison is exact, so the message ends the run without the skip warning of the walk
    // before it.
    EXPECT_EQ(named.stderr_text, "[corv][error] Failed to parse source map JSON: expected ident at line 1 column 2\n");
}

// Builds a map with 64 embedded texts of 1 MiB each, about 64 MiB in all, for a single source. The
// result has to equal the golden report of the small map, which shows that the embedded texts have
// no influence on it.
TEST(DistCommand, HugeEmbeddedSourcesAreSkipped) {
    std::string map = R"({"version":3,"sources":["src/a.ts"],"sourcesContent":[)";
    const std::string chunk = "\"" + std::string(1 << 20, 'x') + "\"";
    for (int i = 0; i < 64; ++i) map += (i ? "," : "") + chunk;
    map += R"(],"names":["used"],"mappings":"AAAAA"})";
    const Fixture fixture(under_work(fixture_with_map(map)));
    const CliOutput output = fixture.run(with({"--json"}, kDistP));
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_EQ(output.stdout_text, read_golden("dist_fixture_p.json"));
}

}  // namespace
}  // namespace corv::testing
