// Repositories and caches set up by someone who wants the program to read,
// write or believe what it should not: a cache directory given relative to
// elsewhere, configuration that points above the project, a snapshot shipped
// inside the repository, leftovers of killed saves, a cache cleaned while in
// use and a cache that cannot be written. Each case comes from a run that
// once went wrong.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "snapshot/cache_layout.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

CliOutput corv(const fs::path& cwd, const std::string& cache, std::vector<std::string> args) {
    return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache}}, .cwd = cwd.string()});
}

// Every regular file below `dir`, as paths relative to it.
std::vector<std::string> files_below(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file()) found.push_back(fs::relative(it->path(), dir).string());
    }
    return found;
}

const std::vector<FixtureFile> kOneModule = {{"package.json", "{}\n"}, {"src/a.ts", "export const a = 1;\n"}};

// `cd /w; CORV_CACHE_DIR=rc corv scan /r` once put the lock under /w/rc and
// the snapshot under /r/rc, where the next scan indexed it.
TEST(HostileCacheDir, RelativeCacheDirIsAnchoredAtTheStartDirectory) {
    FixtureRepo repo(kOneModule);
    TempDir work;
    const CliOutput scan = corv(work.path(), "rc", {"scan", repo.path().string()});
    ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    EXPECT_FALSE(fs::exists(repo.path() / "rc"));
    const fs::path bucket = work.path() / "rc" / "projects" / snapshot::project_key(repo.path());
    EXPECT_TRUE(fs::exists(bucket / "snapshot.json"));
    EXPECT_TRUE(fs::exists(work.path() / "rc" / "locks" / (snapshot::project_key(repo.path()) + ".lock")));
}

// Run from the root itself the cache lies inside it: it is never scanned.
TEST(HostileCacheDir, CacheInsideTheScannedRootIsNotIndexed) {
    FixtureRepo repo(kOneModule);
    for (int round = 0; round < 2; ++round) {
        const CliOutput scan = corv(repo.path(), "rc", {"scan", "."});
        ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    }
    const CliOutput count = corv(repo.path(), "rc", {"[.files[].path]|sort|join(\",\")", "-r"});
    ASSERT_EQ(count.status, 0) << count.stderr_text;
    EXPECT_EQ(count.stdout_text, "package.json,src/a.ts\n");
}

// In a git work tree the cache's files once made the tree dirty, so every
// query rescanned; and only two of the cache's folders were kept out of
// the walk. Given absolute or relative, the whole cache stays out of both.
TEST(HostileCacheDir, CacheInsideAGitRootNeitherIndexedNorDrifting) {
    for (const bool absolute : {true, false}) {
        SCOPED_TRACE(absolute ? "absolute" : "relative");
        FixtureRepo repo(kOneModule, FixtureRepo::Git::Commit);
        const std::string cache = absolute ? (repo.path() / "rc").string() : "rc";
        repo.write("rc/other/planted.ts", "export const planted = 1;\n");
        ASSERT_EQ(corv(repo.path(), cache, {"scan", "."}).status, 0);
        for (const char* query : {"dead", "cycles"}) {
            const CliOutput run = corv(repo.path(), cache, {query});
            EXPECT_EQ(run.status, 0) << run.stderr_text;
            EXPECT_EQ(run.stderr_text.find("[DRIFT]"), std::string::npos) << run.stderr_text;
        }
        const CliOutput listed = corv(repo.path(), cache, {"[.files[].path]|sort|join(\",\")", "-r"});
        EXPECT_EQ(listed.stdout_text, "package.json,src/a.ts\n") << listed.stderr_text;
    }
}

// Configuration and imports that point above the project: an "extends" of
// ../outside, a base URL and `paths` into /etc, relative climbs and absolute
// includes. None is read or resolved, and no host path enters the snapshot.
TEST(HostileResolution, NothingAboveTheProjectIsReadOrResolved) {
    TempDir work;
    write_fixture_files(work.path(), {
        {"outside/base.json", "{ \"compilerOptions\": { \"paths\": { \"@out/*\": [\"../outside/*\"] } } }"},
        {"outside/secret.ts", "export const secret = 1;\n"},
        {"r/package.json", "{}\n"},
        {"r/tsconfig.json",
         "{ \"extends\": \"../outside/base.json\",\n"
         "  \"compilerOptions\": { \"baseUrl\": \"/etc\", \"paths\": { \"@etc/*\": [\"/etc/*\"] } } }\n"},
        {"r/src/a.ts",
         "import d from '../../../../../../../../etc/os-release';\n"
         "import e from '@etc/passwd';\n"
         "import f from '@out/secret';\n"
         "import g from '/etc/hostname';\n"
         "import h from '../../outside/secret';\n"
         "export const a = [d, e, f, g, h];\n"},
        {"r/Makefile", "include /etc/os-release\ninclude ../outside/secret.ts\nall:\n\ttrue\n"},
        {"r/run.sh", "#!/bin/sh\n. /etc/os-release\n. ../../../../../../etc/passwd\n"},
    });
    const fs::path repo = work.path() / "r";
    const std::string cache = (work.path() / "cache").string();
    const CliOutput scan = corv(repo, cache, {"scan", "."});
    ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    const std::string warning = "tsconfig extends outside the project root not read: ";
    const std::size_t first = scan.stderr_text.find(warning);
    EXPECT_NE(first, std::string::npos) << scan.stderr_text;
    EXPECT_NE(scan.stderr_text.find("outside/base.json", first), std::string::npos) << scan.stderr_text;
    EXPECT_EQ(scan.stderr_text.find(warning, first + 1), std::string::npos) << "said once: " << scan.stderr_text;

    // What the scan found (resolved imports, edges, resolver settings) holds
    // no absolute path outside the repository; the import texts themselves
    // are the repository's own words and stay as written.
    const std::string canonical_repo = fs::canonical(repo).string();
    const CliOutput texts = corv(
        repo, cache,
        {"[.edges[]?.from, .edges[]?.to, (.metadata.resolver_config | .. | strings)] | unique | .[]", "-r"});
    ASSERT_EQ(texts.status, 0) << texts.stderr_text;
    std::istringstream lines(texts.stdout_text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(!line.starts_with("/") || line.starts_with(canonical_repo)) << line;
    }
    const CliOutput resolved =
        corv(repo, cache, {"[.files[].imports[]? | .resolved_path] | map(select(. != null))", "-c"});
    ASSERT_EQ(resolved.status, 0) << resolved.stderr_text;
    EXPECT_EQ(resolved.stdout_text, "[]\n");
}

// A snapshot committed inside the repository once got its planted entries
// (/etc/shadow, ../../../etc/passwd, a foreign root) migrated and served;
// later one with the clone's path as its root, no commit and invented files.
TEST(HostileLegacySnapshot, OnlyAFaithfulLegacySnapshotIsMigrated) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> plant;
        bool trusted;
        FixtureRepo::Git git = FixtureRepo::Git::None;
    };
    const auto set_commit = [](nlohmann::json commit) {
        return [commit](nlohmann::json& document) { document["metadata"]["git_commit"] = commit; };
    };
    const auto add_file = [](std::string path) {
        return [path](nlohmann::json& document) {
            nlohmann::json planted = document["files"][0];
            planted["path"] = path;
            document["files"].push_back(planted);
        };
    };
    const Case cases[] = {
        {"as scanned", [](nlohmann::json&) {}, true},
        {"absolute file", add_file("/etc/shadow"), false},
        {"climbing file", add_file("../../../etc/passwd"), false},
        {"foreign root", [](nlohmann::json& document) { document["metadata"]["roots"] = {"/etc"}; }, false},
        {"extra foreign root",
         [](nlohmann::json& document) { document["metadata"]["roots"].push_back("/"); }, false},
        {"absolute edge",
         [](nlohmann::json& document) {
             document["edges"].push_back({{"from", "src/a.ts"}, {"to", "/etc/passwd"}, {"label", "import"}});
         },
         false},
        {"as scanned at HEAD", [](nlohmann::json&) {}, true, FixtureRepo::Git::Commit},
        {"null commit under a HEAD", set_commit(nullptr), false, FixtureRepo::Git::Commit},
        {"other commit", set_commit(std::string(40, 'a')), false, FixtureRepo::Git::Commit},
        {"commit without a HEAD", set_commit(std::string(40, 'a')), false},
        {"invented file", add_file("src/invented.ts"), false},
        {"file of another size", [](nlohmann::json& document) { document["files"][0]["size"] = 12345; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureRepo repo(kOneModule, c.git);
        TempDir shipped_cache;
        ASSERT_EQ(corv(repo.path(), shipped_cache.path().string(), {"scan", "."}).status, 0);
        const fs::path made = shipped_cache.path() / "projects" / snapshot::project_key(repo.path()) / "snapshot.json";
        std::ifstream in(made);
        nlohmann::json document = nlohmann::json::parse(in);
        c.plant(document);
        const fs::path legacy = repo.write(".corvane/snapshot.json", document.dump(2));

        TempDir cache;
        const CliOutput count = corv(repo.path(), cache.path().string(), {".files|length"});
        ASSERT_EQ(count.status, 0) << count.stderr_text;
        EXPECT_EQ(count.stdout_text, "2\n");
        EXPECT_TRUE(fs::exists(legacy)) << "the repository's file is left where it is";
        const std::string refused = "Legacy snapshot left in place and not used";
        if (c.trusted) {
            EXPECT_NE(count.stderr_text.find("Migrated legacy snapshot to cache"), std::string::npos)
                << count.stderr_text;
            EXPECT_EQ(count.stderr_text.find(refused), std::string::npos) << count.stderr_text;
        } else {
            const std::size_t first = count.stderr_text.find(refused);
            EXPECT_NE(first, std::string::npos) << count.stderr_text;
            EXPECT_EQ(count.stderr_text.find(refused, first + 1), std::string::npos) << count.stderr_text;
        }
    }
}

// Every snapshot.json below `cache` cut to half its length, as a crash of
// something other than our own save could leave it.
void tear_cached_snapshots(const fs::path& cache) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cache)) {
        if (entry.path().filename() == "snapshot.json" && entry.is_regular_file()) {
            fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
        }
    }
}

// `slice` and `context` once failed on a torn cache snapshot where every
// other query said so and rescanned.
TEST(HostileCacheSnapshot, ATornSnapshotIsRescannedByEveryQuery) {
    const std::vector<std::vector<std::string>> queries = {
        {"slice", "src/a.ts"}, {"context"}, {"dead"}, {"cycles"}, {".files|length"}};
    for (const std::vector<std::string>& query : queries) {
        SCOPED_TRACE(query[0]);
        FixtureRepo repo(kOneModule);
        TempDir cache;
        ASSERT_EQ(corv(repo.path(), cache.path().string(), {"scan", "."}).status, 0);
        tear_cached_snapshots(cache.path());
        const CliOutput torn = corv(repo.path(), cache.path().string(), query);
        EXPECT_EQ(torn.status, 0) << torn.stderr_text;
        EXPECT_NE(torn.stderr_text.find("[corv] Cached snapshot is unreadable ("), std::string::npos) << torn.stderr_text;
        EXPECT_NE(torn.stderr_text.find("); rescanning...\n"), std::string::npos) << torn.stderr_text;
        const CliOutput again = corv(repo.path(), cache.path().string(), query);
        EXPECT_EQ(again.status, 0) << again.stderr_text;
        EXPECT_EQ(again.stderr_text.find("unreadable"), std::string::npos) << again.stderr_text;
    }
}

// A killed save left its temporary file in the bucket for ever; the next
// save clears those of this program that are over an hour old.
TEST(HostileKilledSave, StaleTemporaryFilesAreClearedByTheNextSave) {
    FixtureRepo repo(kOneModule);
    TempDir cache;
    ASSERT_EQ(corv(repo.path(), cache.path().string(), {"scan", "."}).status, 0);
    const fs::path bucket = cache.path() / "projects" / snapshot::project_key(repo.path());
    const fs::path leftover = bucket / "corvane_tmpK1ll3d";
    std::ofstream(leftover) << std::string(4096, 'x');
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(3));
    ASSERT_EQ(corv(repo.path(), cache.path().string(), {"scan", "--full-scan", "."}).status, 0);
    EXPECT_FALSE(fs::exists(leftover));
    for (const std::string& name : files_below(bucket)) EXPECT_EQ(name.find("corvane_tmp"), std::string::npos) << name;
}

// A clean racing a scan once made the scan print "Saved to ..." for a file
// that was gone. A clean now skips a bucket whose project lock is held.
TEST(HostileCacheClean, ABucketInUseIsSkippedAndNamed) {
    FixtureRepo repo(kOneModule);
    TempDir cache;
    ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    ASSERT_EQ(corv(repo.path(), cache.path().string(), {"scan", "."}).status, 0);
    const std::string key = snapshot::project_key(repo.path());
    const fs::path bucket = cache.path() / "projects" / key;
    {
        auto held = snapshot::lock_project_cache(repo.path());
        ASSERT_TRUE(held.ok());
        const CliOutput all = corv(repo.path(), cache.path().string(), {"cache", "clean", "--force"});
        EXPECT_EQ(all.status, 0) << all.stderr_text;
        EXPECT_NE(all.stderr_text.find("  " + key + " in use, skipped\n"), std::string::npos) << all.stderr_text;
        EXPECT_EQ(all.stdout_text, "Cleaned 0 project(s), freed 0B.\n");
        const CliOutput one =
            corv(repo.path(), cache.path().string(), {"cache", "clean", "--force", "--project", repo.path().string()});
        EXPECT_EQ(one.status, 1);
        EXPECT_NE(one.stderr_text.find("in use, skipped"), std::string::npos) << one.stderr_text;
        EXPECT_TRUE(fs::exists(bucket / "snapshot.json"));
    }
    const CliOutput freed = corv(repo.path(), cache.path().string(), {"cache", "clean", "--force"});
    EXPECT_EQ(freed.status, 0) << freed.stderr_text;
    EXPECT_FALSE(fs::exists(bucket));
}

// A save that cannot make its directory fails naming it; it never reports
// success for a file that is not there.
TEST(HostileSave, AFailedSaveNamesThePathAndClaimsNothing) {
    FixtureRepo repo(kOneModule);
    TempDir cache;
    cache.write("projects", "a file where the buckets should be");
    const CliOutput scan = corv(repo.path(), cache.path().string(), {"scan", "."});
    EXPECT_NE(scan.status, 0);
    EXPECT_NE(scan.stderr_text.find((cache.path() / "projects").string()), std::string::npos) << scan.stderr_text;
    EXPECT_EQ(scan.stderr_text.find("Saved to"), std::string::npos) << scan.stderr_text;
}

// Modification times, sizes and names of everything below `dir`.
std::vector<std::string> tree_state(const fs::path& dir) {
    std::vector<std::string> state;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        state.push_back(fs::relative(it->path(), dir).string() + " " + std::to_string(info.st_size) + " " +
                        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
    }
    std::sort(state.begin(), state.end());
    return state;
}

// With the cache on a read-only file system, queries of an unchanged
// repository failed although the snapshot was readable. A query of a fresh
// snapshot creates, changes and locks nothing in the cache.
TEST(HostileReadOnlyCache, AFreshQueryWritesNothing) {
    FixtureRepo repo(kOneModule, FixtureRepo::Git::Commit);
    TempDir cache;
    ASSERT_EQ(corv(repo.path(), cache.path().string(), {"scan", "."}).status, 0);
    fs::remove_all(cache.path() / "locks");
    const std::vector<std::string> before = tree_state(cache.path());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{".files|length"}, std::vector<std::string>{"dead", "."}}) {
        const CliOutput query = corv(repo.path(), cache.path().string(), args);
        EXPECT_EQ(query.status, 0) << args.front() << ": " << query.stderr_text;
        EXPECT_EQ(query.stderr_text.find("rescanning"), std::string::npos) << query.stderr_text;
    }
    EXPECT_EQ(tree_state(cache.path()), before);
}

}  // namespace
}  // namespace corv::testing
