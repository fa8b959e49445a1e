// The env-truth audit over fixture repositories: grouping and ranking,
// reserved names, contract reads (and the Makefile ones left out), workflow
// reads, orphans, compose env files kept inside the roots, and precedence
// overrides.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/env_truth/env_audit.h"
#include "findings/env_truth/env_source_facts.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;

// Runs the whole audit over small repositories written to temporary folders and inspects the
// report. A test writes its files, optionally builds a snapshot holding the contracts, and passes
// both to the audit through a request rooted at the folder. Small helpers then look up
// declarations by name or list the names in report order. The cases cover joining sources with
// reads, missing contracts, env files that lead out of the root, and rank overrides.
snapshot::Snapshot snapshot_with(std::vector<snapshot::EnvContract> contracts) {
    snapshot::Snapshot snapshot;
    snapshot.semantic_facts.emplace();
    snapshot.semantic_facts->env_contracts = std::move(contracts);
    return snapshot;
}

// The files are written moments before the audit, so their age gaps stay below the 7-day threshold
// and no staleness warning joins the expected ones.
EnvAuditRequest request_for(const testing::TempDir& dir) {
    return {.roots = {dir.path().string()}, .paths = {}, .config = std::nullopt, .stale_threshold_days = 7, .quiet = true};
}

// The pointer leads into the report and is valid only as long as the report lives. It is null for
// an absent name, and the tests dereference it directly, so they should ask only for names that
// the list check before them expects.
const EnvDeclaration* find(const EnvTruthReport& report, std::string_view name) {
    for (const EnvDeclaration& declaration : report.declarations) {
        if (declaration.name == name) return &declaration;
    }
    return nullptr;
}

std::vector<std::string> names(const EnvTruthReport& report) {
    std::vector<std::string> found;
    for (const EnvDeclaration& declaration : report.declarations) found.push_back(declaration.name);
    return found;
}

TEST(EnvAudit, GroupsRanksAndJoinsReads) {
    testing::TempDir dir;
    dir.write(".env", "DB_URL=a\n__HIDDEN__=x\nUNREAD=1\n");
    dir.write(".env.production", "DB_URL=b\n");
    dir.write("docker-compose.yml", "services:\n  web:\n    env_file: .env\n    environment: {DB_URL: a}\n");
    dir.write(".github/workflows/ci.yml", "jobs:\n  t:\n    steps:\n    - run: echo $CI_ONLY $DB_URL\n");
    // DB_URL appears twice to show that the later contract replaces the earlier one: old.py is
    // missing from the reads below. MAKE_ONLY has nothing but a Makefile assignment and gets no
    // declaration, whereas NOBODY keeps one without sources or reads.
    const snapshot::Snapshot snapshot = snapshot_with({
        {.name = "DB_URL", .used_in_files = {"old.py"}, .required_for = {"x"}, .occurrences = {}},
        {.name = "DB_URL", .used_in_files = {"app.py", "app.py"}, .required_for = {"db"}, .occurrences = {}},
        {.name = "MAKE_ONLY", .used_in_files = {"Makefile"}, .required_for = {"Makefile variable assignment"}, .occurrences = {}},
        {.name = "NOBODY", .used_in_files = {}, .required_for = {}, .occurrences = {}},
        {.name = "__HIDDEN__", .used_in_files = {"h.py"}, .required_for = {}, .occurrences = {}},
    });
    const EnvTruthReport report = run_env_truth(request_for(dir), &snapshot);

    EXPECT_EQ(names(report), (std::vector<std::string>{"CI_ONLY", "DB_URL", "NOBODY", "UNREAD", "__HIDDEN__"}));
    const EnvDeclaration& db = *find(report, "DB_URL");
    std::vector<std::string> order;
    for (const EnvSource& source : db.sources) order.push_back(source.path + "@" + std::to_string(source.precedence_rank));
    // The same .env counts twice, at 45 as the compose env file and at 30 on its own. The
    // production file sits between them at 30 + 8 = 38.
    EXPECT_EQ(order, (std::vector<std::string>{"docker-compose.yml@50", ".env@45", ".env.production@38", ".env@30"}));
    EXPECT_EQ(db.sources[1].kind, EnvSourceKind::DockerComposeEnvFile);
    std::vector<std::string> read_files;
    for (const EnvReadSite& read : db.reads) read_files.push_back(read.file);
    // Contract reads come before workflow reads, and the repeated app.py is kept.
    EXPECT_EQ(read_files, (std::vector<std::string>{"app.py", "app.py", ".github/workflows/ci.yml"}));
    EXPECT_EQ(db.authority, Authority::SemanticGuess);
    // The compose file and .env say "a" while the production file says "b", which makes one
    // warning for the name, not one per pair.
    ASSERT_EQ(db.precedence_warnings.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<MultiSourceValueMismatch>(db.precedence_warnings[0]));

    // The size is tested first, so the element is not touched when the list is empty.
    EXPECT_TRUE(find(report, "UNREAD")->precedence_warnings.size() == 1 &&
                std::holds_alternative<OrphanDeclaration>(find(report, "UNREAD")->precedence_warnings[0]));
    const EnvDeclaration& nobody = *find(report, "NOBODY");
    EXPECT_TRUE(nobody.sources.empty() && nobody.reads.empty() && nobody.precedence_warnings.empty());
    EXPECT_EQ(nobody.authority, Authority::StaleOrUnknown);
    // The name is set in .env, but a reserved name takes no source from there; its contract read
    // is therefore listed as an orphan below.
    EXPECT_TRUE(find(report, "__HIDDEN__")->sources.empty());

    std::vector<std::string> orphans;
    for (const EnvOrphanRead& orphan : report.orphan_reads) orphans.push_back(orphan.name);
    EXPECT_EQ(orphans, (std::vector<std::string>{"CI_ONLY", "__HIDDEN__"}));
    EXPECT_EQ(report.summary.total_declarations, 5U);
    // DB_URL has four sources, and UNREAD has two, because .env is read both on its own and
    // through the compose file.
    EXPECT_EQ(report.summary.total_sources, 6U);
    EXPECT_EQ(report.summary.orphan_reads, 2U);
    EXPECT_EQ(report.summary.warnings_by_kind,
              (std::map<std::string, std::uint64_t>{{"multi_source_value_mismatch", 1}, {"orphan_code_reference", 2},
                                                    {"orphan_declaration", 1}}));
}

TEST(EnvAudit, WithoutContractsNothingIsUnread) {
    testing::TempDir dir;
    dir.write(".env", "UNREAD=1\n");
    const snapshot::Snapshot empty = snapshot_with({});
    // A missing snapshot and one with an empty contract list must behave alike. The cast gives
    // both list elements one pointer type, which the loop's braces need to deduce.
    for (const snapshot::Snapshot* snapshot : {static_cast<const snapshot::Snapshot*>(nullptr), &empty}) {
        const EnvTruthReport report = run_env_truth(request_for(dir), snapshot);
        ASSERT_EQ(report.declarations.size(), 1U);
        EXPECT_TRUE(report.declarations[0].precedence_warnings.empty());
    }
}

TEST(EnvAudit, ComposeEnvFilesStayInsideTheRoots) {
    testing::TempDir outside;
    outside.write("secret.env", "LEAKED=1\n");
    testing::TempDir dir;
    // The link's name lies inside the root but its target does not, so checking the name alone
    // would let LEAKED through.
    fs::create_symlink(outside.path() / "secret.env", dir.path() / "linked.env");
    // Opening a pipe for reading normally waits for a writer, and none exists here, so the audit
    // has to skip it before opening or the test would hang.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.env").c_str(), 0600), 0);
    dir.write("docker-compose.yml",
              "services:\n  web:\n    env_file: [linked.env, pipe.env, " + (outside.path() / "secret.env").string() +
                  ", inside.env]\n");
    dir.write("inside.env", "KEPT=1\n");
    // The ".." leaves the app folder but not the root, so this file is accepted, and its path is
    // reported relative to the root as up.env.
    dir.write("app/compose.yaml", "services:\n  api:\n    env_file: ../up.env\n");
    dir.write("up.env", "UP=1\n");
    const EnvTruthReport report = run_env_truth(request_for(dir), nullptr);
    EXPECT_EQ(names(report), (std::vector<std::string>{"KEPT", "UP"}));
    EXPECT_EQ(report.declarations.at(1).sources.at(0).path, "up.env");
}

TEST(EnvAudit, PrecedenceOverridesAndReportTime) {
    testing::TempDir dir;
    dir.write(".env", "A=1\n");
    EnvAuditRequest request = request_for(dir);
    // The override is written as "dotenv", while the report's table lists the same kind as
    // "dot_env". Naming one kind leaves the others in the table, which still has 18 entries.
    request.config = EnvTruthConfig{.precedence = std::map<std::string, std::uint8_t>{{"dotenv", 99}}, .stale_threshold_days = {}};
    const EnvTruthReport report = run_env_truth(request, nullptr);
    EXPECT_EQ(report.declarations.at(0).sources.at(0).precedence_rank, 99);
    EXPECT_EQ(report.summary.precedence_table.at("dot_env"), 99);
    EXPECT_EQ(report.summary.precedence_table.size(), 18U);

    using namespace std::chrono;
    EXPECT_EQ(format_report_time(system_clock::time_point(seconds(0))), "1970-01-01T00:00:00Z");
    // A whole second is printed without a fraction, and 250 milliseconds become ".25" with the
    // trailing zero dropped.
    EXPECT_EQ(format_report_time(system_clock::time_point(seconds(1'700'000'000) + milliseconds(250))),
              "2023-11-14T22:13:20.25Z");
}

}  // namespace
}  // namespace corv::analyzer::findings
