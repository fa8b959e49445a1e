// A repository's own git configuration once ran its programs on corv's git
// calls: a `.gitattributes` filter on `git status`, hooks on the diff base
// checkout. Every command below runs with all of them planted; none may run.
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// A script that leaves `marker` in `markers` and passes its input through.
std::string planted_script(const TempDir& markers, const std::string& marker) {
    const fs::path script = markers.write("bin/" + marker, "#!/bin/sh\ntouch '" + (markers.path() / marker).string() +
                                                               "'\ncat\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// Filters, hooks, fsmonitor, pager and diff drivers, all leaving a marker.
void plant_git_programs(const fs::path& repo, const TempDir& markers) {
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"filter.evil.clean", planted_script(markers, "clean")},
        {"filter.evil.smudge", planted_script(markers, "smudge")},
        {"filter.evil.required", "true"},
        {"core.fsmonitor", planted_script(markers, "fsmonitor")},
        {"core.pager", planted_script(markers, "pager")},
        {"diff.external", planted_script(markers, "external-diff")},
        {"diff.evil.command", planted_script(markers, "diff-driver")},
        {"diff.evil.textconv", planted_script(markers, "textconv")},
        {"log.showSignature", "true"},
        {"gpg.program", planted_script(markers, "gpg")},
        {"gpg.ssh.program", planted_script(markers, "gpg-ssh")},
        {"gpg.x509.program", planted_script(markers, "gpg-x509")},
        {"core.sshCommand", planted_script(markers, "ssh")},
        {"credential.helper", "!" + planted_script(markers, "credential")},
        {"core.askPass", planted_script(markers, "askpass")},
        {"core.editor", planted_script(markers, "editor")},
        {"sequence.editor", planted_script(markers, "sequence-editor")},
        {"uploadpack.packObjectsHook", planted_script(markers, "pack-objects-hook")},
    };
    for (const auto& [name, value] : settings) run_fixture_git(repo, {"config", name, value});
    for (const char* hook : {"post-checkout", "pre-commit", "post-index-change", "reference-transaction"}) {
        planted_script(markers, hook);
        fs::create_directories(repo / ".git" / "hooks");
        fs::copy_file(markers.path() / "bin" / hook, repo / ".git" / "hooks" / hook);
    }
}

// A commit signed by a stand-in signer, so that showing it with signatures
// runs the configured verifier.
void add_signed_commit(const fs::path& repo, const TempDir& markers) {
    const fs::path signer =
        markers.write("bin/signer", "#!/bin/sh\ncat >/dev/null\necho >&2\necho '[GNUPG:] SIG_CREATED D 1 8 00 0 x' >&2\n"
                                    "printf -- '-----BEGIN PGP SIGNATURE-----\\n\\nx\\n-----END PGP SIGNATURE-----\\n'\n");
    fs::permissions(signer, fs::perms::owner_all);
    run_fixture_git(repo, {"-c", "gpg.program=" + signer.string(), "commit", "-q", "--allow-empty", "-S", "-m", "signed"});
}

// The same bytes with a newer time: git must read the file to tell.
void touch_later(const fs::path& file) {
    const struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
    ASSERT_EQ(::utimes(file.c_str(), later), 0);
}

std::vector<std::string> markers_left(const TempDir& markers) {
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(markers.path())) {
        if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
    }
    return left;
}

const std::vector<FixtureFile> kRepo = {{".gitattributes", "*.ts filter=evil diff=evil\n"},
                                        {"package.json", "{}\n"},
                                        {"src/a.ts", "export const a = 1;\nexport function unused() {}\n"}};

TEST(HostileGitConfig, PlantedProgramsRunForPlainGitButNotForCorv) {
    const std::vector<std::vector<std::string>> commands = {
        {"scan", "."}, {"dead"}, {"context", "src/a.ts"}, {"doctor"}, {"diff", "HEAD", "--auto-scan-base"}, {}};
    for (const std::vector<std::string>& args : commands) {
        FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
        TempDir markers;
        add_signed_commit(repo.path(), markers);
        plant_git_programs(repo.path(), markers);
        touch_later(repo.path() / "src/a.ts");
        TempDir cache;
        const CliOutput run =
            run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
        EXPECT_LT(run.status, 2) << run.stderr_text;
        EXPECT_EQ(markers_left(markers), std::vector<std::string>{}) << (args.empty() ? "corv" : args[0]);
    }
    // The plants are live: git itself, unhardened, runs the clean filter.
    FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
    TempDir markers;
    plant_git_programs(repo.path(), markers);
    touch_later(repo.path() / "src/a.ts");
    (void)run_fixture_git(repo.path(), {"status"});
    EXPECT_FALSE(markers_left(markers).empty());

    // And its log runs the planted signature verifier.
    FixtureRepo signed_repo(kRepo, FixtureRepo::Git::Commit);
    TempDir verifier_markers;
    add_signed_commit(signed_repo.path(), verifier_markers);
    plant_git_programs(signed_repo.path(), verifier_markers);
    (void)run_fixture_git(signed_repo.path(), {"log", "-1"});
    const std::vector<std::string> left = markers_left(verifier_markers);
    EXPECT_NE(std::find(left.begin(), left.end(), "gpg"), left.end());
}

}  // namespace
}  // namespace corv::testing
