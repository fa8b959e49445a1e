// `corv cache`: the bucket summary, byte sizes, the clean criteria parsers
// and the eviction order, then list and clean end to end on cache
// directories built by the tests.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/cache_commands.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::cache_commands {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sizes are shown in steps of 1024, with one decimal from KB upwards and none for plain bytes:
// 1023 stays "1023B" and 1536 / 1024 gives "1.5KB". The parser tested below counts in steps of
// 1000 instead, so a cap typed as "1KB" means 1000 bytes, which this formatter would print in
// plain bytes.
TEST(CacheSizes, FormatsBytes) {
    EXPECT_EQ(format_byte_size(0), "0B");
    EXPECT_EQ(format_byte_size(512), "512B");
    EXPECT_EQ(format_byte_size(1023), "1023B");
    EXPECT_EQ(format_byte_size(1024), "1.0KB");
    EXPECT_EQ(format_byte_size(1536), "1.5KB");
    // 12.3 * 1024 * 1024 is 12'897'484.8, so this is the first whole byte count at or above 12.3
    // binary megabytes. Divided by 1'000'000 it would come out as 12.9MB.
    EXPECT_EQ(format_byte_size(12'897'485), "12.3MB");
}

// Units are powers of 1000, in either case, and the trailing "b" is optional, so "250M" and
// "250MB" mean the same. One leading plus, a fraction, an exponent and spaces around the number or
// the unit are accepted; a space between digits, a second sign, hex and a unit above GB are not.
TEST(CacheCriteria, ParsesSizeCaps) {
    // The pairs hold the text and the expected bytes. A nullopt means the text is refused, which
    // differs from 0: a cap of 0 is valid and lets no bucket of any size stay.
    // 18446744073709551616 is 2^64, one more than a uint64 can hold, and yields UINT64_MAX, while
    // the far larger "1e30" is refused.
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {"1GB", 1'000'000'000},
        {"500MB", 500'000'000},
        {"250M", 250'000'000},
        {"1.5g", 1'500'000'000},
        {" 2 kb ", 2'000},
        {"+3K", 3'000},
        {"42b", 42},
        {"100", 100},
        {"0", 0},
        {"0.4", 0},
        {"1e3", 1'000},
        {"18446744073709551616", UINT64_MAX},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1tb", std::nullopt},
        {"", std::nullopt},
        {"gb", std::nullopt},
        {"1 5", std::nullopt},
        {"0x10", std::nullopt},
        {"1e30", std::nullopt},
        {"++1", std::nullopt},
    };
    // The quotes in the message make the empty text and the padded ones recognisable when they
    // fail. A failed EXPECT does not leave the loop, so one run reports every mismatching row.
    for (const auto& [text, bytes] : cases) EXPECT_EQ(parse_size_cap(text), bytes) << "'" << text << "'";
}

// An age is a whole number of days, with or without "d", and comes back in seconds: "30" and "30D"
// both give 30 * 86'400 = 2'592'000. Unlike a size cap it takes no fraction, so "1.5d" is refused,
// as are a unit without a number and other units such as "12h".
TEST(CacheCriteria, ParsesAgeLimits) {
    constexpr std::uint64_t day = 86'400;
    // "0" is a valid limit and must stay distinct from the nullopt of an unreadable one, because
    // the command line turns the latter into an error with status 2.
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {"30", 30 * day},
        {"30d", 30 * day},
        {"30D", 30 * day},
        {" +7d ", 7 * day},
        {"0", 0},
        {"d", std::nullopt},
        {"+d", std::nullopt},
        {"-d", std::nullopt},
        {"12h", std::nullopt},
        {"30days", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"1.5d", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_age_limit(text), seconds) << "'" << text << "'";
}

// The expected values are positions in the input vector, listed in the order in which the buckets
// are to be removed. The input is deliberately not sorted by time, so a result that merely follows
// the input order fails the cap checks.
TEST(CacheSelection, EvictsWhatNoLongerFitsNewestFirst) {
    // One clock reading serves both the bucket times and the call, so the ages are exact and do
    // not depend on how long the test runs.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    const std::vector<BucketEntry> buckets = {
        {"old", now - 72h, 100'000'000},
        {"newest", now - 1h, 600'000'000},
        {"middle", now - 24h, 500'000'000},
    };
    using Indices = std::vector<std::size_t>;
    // Going from newest to oldest, the 600 MB bucket stays, the 500 MB one would bring the total
    // to 1'100 MB and goes, and the 100 MB one still fits at 700 MB. A bucket that does not fit
    // therefore does not condemn the older ones after it.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.size_cap_bytes = 1'000'000'000}, now), Indices{2});
    // With a cap of 0 nothing fits, which exposes the order of the walk: newest, middle, old, at
    // input positions 1, 2 and 0.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.size_cap_bytes = 0}, now), (Indices{1, 2, 0}));
    // The three buckets add up to 1'200'000'000 bytes, well below this cap, so nothing is chosen.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.size_cap_bytes = 5'000'000'000}, now), Indices{});
    // Without any criterion every bucket is chosen, in input order and not by time. A plain clean
    // relies on this to remove everything, so an empty set of criteria must not be read as
    // "nothing to do".
    EXPECT_EQ(select_buckets_to_clean(buckets, {}, now), (Indices{0, 1, 2}));
    // Two days are 48 hours: the bucket of 72 hours goes and the one of 24 hours stays. With the
    // cap of 700'000'000 added in the last check, the old bucket goes by age first, then the 600
    // MB one is kept and the 500 MB one no longer fits, hence positions 0 and then 2.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.age_limit_seconds = 2 * 86'400}, now), Indices{0});
    // Old buckets go by age; of the others the newest stay while they fit.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.age_limit_seconds = 2 * 86'400, .size_cap_bytes = 700'000'000}, now),
              (Indices{0, 2}));
}

TEST(CacheSelection, UnknownOrFutureTimesCountAsNew) {
    const fs::file_time_type now = fs::file_time_type::clock::now();
    // The sizes are equal, so only the times decide. The cap of 20 used at the end is inclusive:
    // the future and the recent bucket fill it exactly, and the unknown one, taken last, would
    // make 30.
    const std::vector<BucketEntry> buckets = {
        {"unknown", std::nullopt, 10},
        {"future", now + 48h, 10},
        {"recent", now - 1h, 10},
    };
    using Indices = std::vector<std::size_t>;
    // The recent bucket is 3'600 seconds old, beyond the limit of 60. A bucket without a time is
    // never removed on account of its age, and one dated in the future has no age that could
    // exceed the limit.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.age_limit_seconds = 60}, now), Indices{2});
    // In the size order an unknown time is the oldest.
    EXPECT_EQ(select_buckets_to_clean(buckets, {.size_cap_bytes = 20}, now), Indices{0});
}

// Backdates a path relative to the present. It has to run after the content is written, because
// writing sets the modification time again; the calls below therefore wrap the write itself and
// use the path it returns.
void set_mtime(const fs::path& path, std::chrono::hours age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// Wraps a comma-separated list of JSON members, given without outer braces, into the metadata
// object of a snapshot. Nothing is added after the closing braces, so size() of the result is the
// exact byte count that the size checks add up.
std::string header(const std::string& members) { return R"({"metadata":{)" + members + "}}"; }

// Two scans differ in branch, commit, schema and roots, so each counter in the summary has
// something distinct to count. Around them lie a `latest` copy, an artifact that is no snapshot
// and a snapshot that does not parse.
TEST(CacheSummary, SummarisesTheScansOfABucket) {
    testing::TempDir bucket;
    const std::string main_scan =
        header(R"("schema_version":"0.11.0","generated_at":"2024-05-01T00:00:00Z","roots":["/src/app/web","/src/app"],)"
               R"("git_owner_repo":"acme/app","git_branch":"main","git_commit":"abc")");
    const std::string dev_scan =
        header(R"("schema_version":"0.10.0","generated_at":"2024-06-01T00:00:00Z","roots":["/src/app"],)"
               R"("git_owner_repo":"acme/app","git_branch":"dev","git_commit":"def")");
    // The modification times and the generated_at values agree that the dev scan is later than the
    // main one. The test therefore does not tell which of the two the summary goes by; a change to
    // that choice needs a case where they disagree.
    set_mtime(bucket.write("main@abc/snapshot.json", main_scan), 48h);
    set_mtime(bucket.write("dev@def/snapshot.json", dev_scan), 24h);
    set_mtime(bucket.write("latest/snapshot.json", dev_scan), 1h);
    bucket.write("main@abc/analysis.json", "12345");
    // This snapshot cannot be parsed, so it adds no scan, but its 9 bytes still occupy the cache
    // and count towards the size.
    bucket.write("broken/snapshot.json", "{not json");

    const CacheBucketSummary summary = summarize_cache_bucket("0123abcd", bucket.path());
    EXPECT_EQ(summary.org_repo, "acme/app");
    EXPECT_EQ(summary.path, "/src/app");
    // Five snapshot or artifact files yield two scans: `latest` repeats the dev scan and is not
    // counted beside the named ones. The roots are counted once each although "/src/app" occurs in
    // both scans, and the two schema versions shrink to one name plus a count of the others.
    EXPECT_EQ(summary.meta,
              "scans 2; roots 2; branches 2; latest 2024-06-01T00:00:00Z; ref dev@def; schema 0.10.0 (+1 more)");
    // The size counts files and not scans. Here `latest/snapshot.json` was written as a file of
    // its own, so the dev scan counts twice; 5 is the length of analysis.json and 9 that of the
    // broken snapshot.
    EXPECT_EQ(summary.size_bytes, main_scan.size() + 2 * dev_scan.size() + 5 + 9);

    // The `latest` copy of an artifact is a second name of the same file.
    fs::create_hard_link(bucket.path() / "main@abc/analysis.json", bucket.path() / "latest/analysis.json");
    // The new name adds nothing: the 5 bytes of analysis.json are on disk once and must be counted
    // once, however many names lead to them.
    EXPECT_EQ(summarize_cache_bucket("0123abcd", bucket.path()).size_bytes, summary.size_bytes);
}

TEST(CacheSummary, FallsBackToLocalAndUnknownNames) {
    testing::TempDir only_latest;
    // With no named scan beside it, the one in `latest` does count. A git_repo without an owner
    // gives "unknown" as the organisation and keeps the repository name.
    only_latest.write("latest/snapshot.json", header(R"("roots":["/home/u/proj"],"git_repo":"proj")"));
    CacheBucketSummary summary = summarize_cache_bucket("b1", only_latest.path());
    EXPECT_EQ(summary.org_repo, "unknown/proj");
    // The first 16 characters end just after "latest ". The header has no generated_at, so the
    // value that follows is left open and only the text before and after it is compared.
    EXPECT_EQ(summary.meta.substr(0, 16), "scans 1; latest ");
    EXPECT_TRUE(summary.meta.ends_with("; schema unknown")) << summary.meta;

    testing::TempDir local;
    // The snapshot lies directly in the bucket, with no directory for a branch and commit. It has
    // no git fields either, so the name becomes "local/" plus the last component of the root.
    local.write("snapshot.json", header(R"("schema_version":"0.11.0","generated_at":"g","roots":["/home/u/proj"])"));
    summary = summarize_cache_bucket("b2", local.path());
    EXPECT_EQ(summary.org_repo, "local/proj");
    EXPECT_EQ(summary.meta, "scans 1; latest g; schema 0.11.0");

    testing::TempDir empty;
    // A bucket without a scan has nothing to take a name from, so the bucket id passed as the
    // first argument stands in for the repository.
    summary = summarize_cache_bucket("b3", empty.path());
    EXPECT_EQ(summary.org_repo, "unknown/b3");
    EXPECT_EQ(summary.path, "(unknown path)");
    EXPECT_EQ(summary.meta, "scans 0; latest unknown; schema unknown");
}

// Links are not followed, and what cannot be examined is passed over
// without ending the walk: the scans after it still count.
TEST(CacheSummary, WalkPassesOverWhatItCannotFollowOrRead) {
    testing::TempDir bucket;
    testing::TempDir elsewhere;
    const std::string scan = header(R"("schema_version":"0.11.0","generated_at":"g","roots":["/home/u/proj"])");
    elsewhere.write("snapshot.json", scan);
    // The directory has to exist before the links can be placed in it. It is also part of the way
    // to the deep scan written further down, so the walk must get past both links to reach that
    // one.
    fs::create_directories(bucket.path() / "a");
    // The target holds a snapshot like the others. Following the link would raise both the scan
    // count and the size by one scan, and the checks below would notice.
    fs::create_symlink(elsewhere.path(), bucket.path() / "a" / "linked");
    fs::create_symlink(bucket.path() / "gone", bucket.path() / "a" / "dangling");
    fs::create_directories(bucket.path() / "locked");
    bucket.write("locked/snapshot.json", scan);
    // The snapshot is written first, since a directory without permissions accepts no new files
    // from an ordinary user. From here on such a user can neither list nor enter it.
    fs::permissions(bucket.path() / "locked", fs::perms::none);
    bucket.write("a/b/c/main@abc/snapshot.json", scan);
    bucket.write("z/dev@def/snapshot.json", scan);

    const CacheBucketSummary summary = summarize_cache_bucket("b", bucket.path());
    // The permissions are restored straight after the walk and before any check, because an
    // ordinary user cannot empty, and so cannot delete, a directory without them.
    fs::permissions(bucket.path() / "locked", fs::perms::owner_all);
    // Permissions do not stop root, which also reads the locked scan.
    const std::size_t scans = ::geteuid() == 0 ? 3 : 2;
    EXPECT_EQ(summary.meta, fmt::format("scans {}; latest g; schema 0.11.0", scans));
    // The scans have identical text, so the size is the count times one length. That also shows
    // that the links themselves add no bytes.
    EXPECT_EQ(summary.size_bytes, scans * scan.size());
    EXPECT_EQ(summary.org_repo, "local/proj");
}

}  // namespace
}  // namespace corv::cache_commands

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// The same {work} placeholder appears in the expected output, so a case can name its own directory
// without knowing the path. The fixture files are given relative to it, as "cache/projects/...".
std::vector<std::pair<std::string, std::string>> cache_env() { return {{"CORV_CACHE_DIR", "{work}/cache"}}; }

// One bucket with a readable scan and one that holds 5 bytes but no snapshot, so a listing has to
// show both the full row and the fallback row. Both are far too small to show in megabytes, which
// is why the listings print 0.00.
const std::vector<FixtureFile> kTwoBuckets = {
    {"cache/projects/aaaa/snapshot.json",
     R"({"metadata":{"schema_version":"0.11.0","generated_at":"t1","roots":["/w/app"],"git_owner_repo":"acme/app"}})"},
    {"cache/projects/bbbb/notes.txt", "hello"},
};

// A missing cache counts as nothing to clean before the criteria are even parsed, so "bogus"
// passes there; with buckets present, a bad criterion gives status 2. A `projects` path that is no
// directory fails a list with status 1 but leaves a clean with nothing to do. An empty list names
// the cache root when `projects` is absent and `projects` itself when it exists. The `ls`, `prune`
// and `gc` spellings are each used by one case, and a relative project is reported as an absolute
// path.
const std::vector<CliCase> kCases = {
    {.name = "list_without_cache",
     .args = {"cache", "list"},
     .env = cache_env(),
     .expect_stdout = Exactly("No cached projects found.\nCache dir: {work}/cache\n")},
    {.name = "list_empty_projects",
     .args = {"cache", "ls", "extra", "words"},
     .env = cache_env(),
     .expect_stdout = Exactly("No cached projects found.\nCache dir: {work}/cache/projects\n"),
     .files = {{"cache/projects/.keep", ""}}},
    {.name = "list_buckets",
     .args = {"cache", "list"},
     .env = cache_env(),
     .expect_stdout = Exactly("Cache: {work}/cache/projects\n\nOrg/Repo | Path | Cache size MB | Meta\n"
                              "--- | --- | --- | ---\n"
                              "acme/app | /w/app | 0.00 | scans 1; latest t1; schema 0.11.0\n"
                              "unknown/bbbb | (unknown path) | 0.00 | scans 0; latest unknown; schema unknown\n"
                              "\n2 cache bucket(s), 0.00 MB total\n"),
     .files = kTwoBuckets},
    {.name = "list_unreadable_projects",
     .args = {"cache", "list"},
     .env = cache_env(),
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^Failed to read cache directory: .+\n$"),
     .expect_status = 1,
     .files = {{"cache/projects", "not a directory"}}},
    {.name = "clean_unreadable_projects",
     .args = {"cache", "clean", "--force"},
     .env = cache_env(),
     .expect_stdout = Exactly("Nothing to clean.\n"),
     .files = {{"cache/projects", "not a directory"}}},
    {.name = "clean_without_cache",
     .args = {"cache", "clean", "--max-size", "bogus"},
     .env = cache_env(),
     .expect_stdout = Exactly("Nothing to clean.\n")},
    {.name = "clean_bad_max_size",
     .args = {"cache", "prune", "--max-size", "1tb"},
     .env = cache_env(),
     .expect_stderr = Exactly("Failed to parse --max-size '1tb': expected e.g. 1GB, 500MB, 250M, or plain bytes.\n"),
     .expect_status = 2,
     .files = kTwoBuckets},
    {.name = "clean_bad_older_than",
     .args = {"cache", "clean", "--older-than", "12h", "--force"},
     .env = cache_env(),
     .expect_stderr = Exactly("Failed to parse --older-than '12h': expected e.g. 7d, 30d, or a plain day count.\n"),
     .expect_status = 2,
     .files = kTwoBuckets},
    {.name = "clean_dry_run",
     .args = {"cache", "clean"},
     .env = cache_env(),
     .expect_stdout = Exactly(""),
     .expect_stderr =
         Matches("^Will remove 2 project\\(s\\) \\([0-9]+B\\)\\.\nUse --force to skip this confirmation\\.\n$"),
     .expect_status = 1,
     .files = kTwoBuckets},
    {.name = "clean_nothing_old_enough",
     .args = {"cache", "gc", "--older-than", "30d", "--force"},
     .env = cache_env(),
     .expect_stdout = Exactly("Nothing to clean (no entries match criteria).\n"),
     .files = kTwoBuckets},
    {.name = "clean_project_without_bucket",
     .args = {"cache", "clean", "--project", "app", "--older-than", "7d"},
     .env = cache_env(),
     .expect_stdout = Exactly("No cache found for project: {work}/app\n"),
     .files = kTwoBuckets},
};

// These cases compare the output and the status of a single run. What is left on disk, and what a
// second run does, is checked by the fixture below.
CORV_CLI_CASES(CacheCli, kCases);

// Every test gets a fixture object of its own and so an empty cache. Buckets are built directly on
// disk and the command is then pointed at them, which gives sizes and ages that are known exactly.
class CacheClean : public ::testing::Test {
protected:
    // Creates a bucket of exactly the given size, held in one file and without a snapshot, and
    // returns its directory so that a test can check whether it survived. The file keeps its fresh
    // modification time; only the directory is backdated.
    fs::path bucket(const std::string& name, std::size_t bytes, std::chrono::hours age) {
        const fs::path dir = cache_.path() / "projects" / name;
        cache_.write("projects/" + name + "/data.bin", std::string(bytes, 'x'));
        // This has to come last: creating a file in a directory updates the modification time of
        // that directory, and setting the age earlier would be undone by the write.
        fs::last_write_time(dir, fs::file_time_type::clock::now() - age);
        return dir;
    }

    // Runs the command with the cache directory as its working directory too, so a relative
    // project path would be resolved inside the cache. Tests that clean one project therefore pass
    // an absolute root.
    CliOutput corv(const std::vector<std::string>& args) {
        return run_cli(
            {.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = cache_.path().string()});
    }

    TempDir cache_;
};

// Only the directory times give the order that the names promise. The data files are created
// newest bucket first, so judging by them would reverse the order: 100 and 500 bytes would stay
// and the 600 would go.
TEST_F(CacheClean, MaxSizeEvictsTheBucketThatNoLongerFits) {
    const fs::path newest = bucket("newest", 600, std::chrono::hours(1));
    const fs::path middle = bucket("middle", 500, std::chrono::hours(24));
    const fs::path oldest = bucket("oldest", 100, std::chrono::hours(72));
    // "1k" is 1'000 bytes: 600 stay, 500 more would make 1'100 and go, and 100 more make 700 and
    // stay.
    const CliOutput out = corv({"cache", "prune", "--max-size", "1k", "--force"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_EQ(out.stdout_text, "Cleaned 1 project(s), freed 500B.\n");
    // Each removed bucket is named on stderr, while stdout carries only the total, so both streams
    // are compared in full.
    EXPECT_EQ(out.stderr_text, "  removed middle (500B)\n");
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_FALSE(fs::exists(middle));
    EXPECT_TRUE(fs::exists(oldest));
}

TEST_F(CacheClean, DryRunRemovesNothingAndForceRemovesAll) {
    const fs::path a = bucket("a", 1024, std::chrono::hours(1));
    const fs::path b = bucket("b", 512, std::chrono::hours(2));
    // Without --force the command only announces what it would remove and ends with status 1. The
    // sizes are 1'024 + 512 = 1'536 bytes, shown as 1.5KB.
    const CliOutput dry = corv({"cache", "clean"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.stderr_text, "Will remove 2 project(s) (1.5KB).\nUse --force to skip this confirmation.\n");
    // Both buckets must still be there before the second run, or the forced clean would have less
    // to remove and its total would not prove anything.
    EXPECT_TRUE(fs::exists(a) && fs::exists(b));

    const CliOutput forced = corv({"cache", "clean", "-f"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.stdout_text, "Cleaned 2 project(s), freed 1.5KB.\n");
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));
}

TEST_F(CacheClean, ProjectBucketNeedsForce) {
    TempDir project;
    // The temporary directory may be reached through a symbolic link. The messages are compared
    // with this text, so the root is resolved first to match the path the command reports.
    const fs::path root = fs::canonical(project.path());
    // A real scan creates the bucket, so the test need not know how a bucket is named after its
    // project. The helper of the fixture does not fit here because the scan must run in the
    // project, though with the same cache directory.
    const CliOutput scan =
        run_cli({.args = {"scan", "."}, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = root.string()});
    // An ASSERT, because without a successful scan there is no bucket and the checks after it
    // would say nothing about cleaning.
    ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    const CliOutput dry = corv({"cache", "clean", "--project", root.string()});
    EXPECT_EQ(dry.status, 1);
    // The text is compared only up to the opening parenthesis, since what follows depends on the
    // output of the scan.
    EXPECT_TRUE(dry.stderr_text.starts_with("Will remove cache for " + root.string() + " (")) << dry.stderr_text;
    // This run also shows that the previous one removed nothing: with the bucket already gone it
    // could not report a removal.
    const CliOutput forced = corv({"cache", "clean", "--project", root.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.stderr_text;
    EXPECT_TRUE(forced.stdout_text.starts_with("Removed cache for " + root.string() + " (")) << forced.stdout_text;
    // The listing prints the root of each scanned bucket, so its absence shows that the bucket is
    // gone without looking for its directory name.
    EXPECT_EQ(corv({"cache", "list"}).stdout_text.find(root.string()), std::string::npos);
}

// A bucket that is a link is never followed: what it points to survives and
// the failure is named and fails the command.
TEST_F(CacheClean, LinkedBucketIsNotRemoved) {
    TempDir elsewhere;
    elsewhere.write("precious.txt", "keep me");
    // The parent has to exist before the link is created; the helper that would otherwise create
    // it runs only afterwards.
    fs::create_directories(cache_.path() / "projects");
    fs::create_directory_symlink(elsewhere.path(), cache_.path() / "projects" / "linked");
    // An ordinary bucket beside the link shows that one failure does not stop the clean: this one
    // is still removed.
    bucket("real", 10, std::chrono::hours(1));

    const CliOutput out = corv({"cache", "clean", "--force"});
    EXPECT_EQ(out.status, 1);
    // The check ends at the colon, as the reason after it may be worded differently from system to
    // system.
    EXPECT_NE(out.stderr_text.find("Failed to remove " + (cache_.path() / "projects" / "linked").string() + ": "),
              std::string::npos)
        << out.stderr_text;
    // The total covers only what was really removed: one bucket of 10 bytes, with neither the link
    // nor the 8 bytes behind it.
    EXPECT_EQ(out.stdout_text, "Cleaned 1 project(s), freed 10B.\n");
    EXPECT_TRUE(fs::exists(elsewhere.path() / "precious.txt"));
    EXPECT_FALSE(fs::exists(cache_.path() / "projects" / "real"));
}

}  // namespace
}  // namespace corv::testing
