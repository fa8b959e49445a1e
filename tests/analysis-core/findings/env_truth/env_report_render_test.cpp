// The env-truth report's two forms, as golden files: the empty report, and
// one that shows every value cell, warning text and section.
#include <gtest/gtest.h>

#include <string>

#include "findings/env_truth/env_precedence.h"
#include "findings/env_truth/env_report_json.h"
#include "findings/env_truth/env_report_markdown.h"
#include "tests/support/golden.h"
#include "tests/support/markdown_shape.h"

namespace corv::analyzer::findings {
namespace {

// The base the other reports in these tests start from. Its time is a constant, since the output
// is compared with stored files and must not change between runs.
EnvTruthReport empty_report() {
    EnvTruthReport report;
    report.generated_at = "2026-01-02T03:04:05Z";
    report.roots = {"."};
    const PrecedenceTable table = default_precedence_table();
    // One index serves both arrays, so env_source_kinds must list the kinds in the order of the
    // precedence table. A mismatch would print ranks beside the wrong names.
    for (std::size_t i = 0; i < table.size(); ++i) report.summary.precedence_table[std::string(env_source_kinds[i].table)] = table[i];
    return report;
}

// The flag timed switches the modification time and its age together, so a source has both or
// neither. The age of 32 is a constant, not computed from the report's time, and the git age is
// left unset throughout.
EnvSource source(EnvSourceKind kind, std::string path, std::optional<std::uint32_t> line, EnvValueState state,
                 std::uint8_t rank, bool timed) {
    return {.kind = kind,
            .path = std::move(path),
            .line = line,
            .mtime = timed ? "2025-12-01T10:00:00Z" : "",
            .mtime_age_days = timed ? std::optional<std::uint32_t>(32) : std::nullopt,
            .git_age_days = std::nullopt,
            .value_present = std::move(state),
            .precedence_rank = rank};
}

// Starts from the empty report so that the precedence table stays filled in, then replaces the
// time with one that has fractional seconds and the single root with three.
EnvTruthReport full_report() {
    EnvTruthReport report = empty_report();
    report.generated_at = "2026-01-02T03:04:05.25Z";
    report.roots = {"a", "b", "c"};
    // The five sources differ in their value state: encrypted, secret, reference, plain and
    // default-constructed. Their ranks run 100, 90, 15, 30, 25, so the list is not sorted by rank.
    // Some lack a line and one lacks a time, which brings the cells for absent values into the
    // golden files. The five warnings are of five different types; the sixth type sits on the
    // second declaration.
    EnvDeclaration api{.name = "API_KEY",
                       .sources = {source(EnvSourceKind::SealedSecret, "k8s/sealed.yaml", std::nullopt,
                                          {EnvValueState::Kind::Encrypted, "SealedSecret"}, 100, true),
                                   source(EnvSourceKind::K8sSecret, "k8s/secret.yaml", std::nullopt,
                                          {EnvValueState::Kind::Secret, ""}, 90, false),
                                   source(EnvSourceKind::GitHubActionsEnv, ".github/workflows/ci.yml", std::nullopt,
                                          {EnvValueState::Kind::EnvFrom, "${{ secrets.API_KEY }}"}, 15, true),
                                   source(EnvSourceKind::DotEnv, ".env", 3, {EnvValueState::Kind::Plain, "42144f3939c3"}, 30, true),
                                   source(EnvSourceKind::DotEnv, ".env.local", 1, {}, 25, true)},
                       .reads = {{.file = "src/app.py", .line = std::nullopt, .symbol = std::nullopt, .required_for = {"startup"}}},
                       .precedence_warnings = {StaleOverridesFresh{"k8s/sealed.yaml", ".env", 10},
                                               MultiSourceValueMismatch{{".env", "x.env"}},
                                               OrphanDeclaration{{".env"}},
                                               SealedSecretSuspectedStale{"k8s/sealed.yaml", 40, 2},
                                               EncryptedDecodeBlocked{"k8s/sealed.yaml"}},
                       .authority = Authority::SemanticGuess};
    // One read site has no optional part and the other has them all. The same list goes into the
    // declaration and into orphan_reads, so the two sections describe the same reads.
    const std::vector<EnvReadSite> reads = {{.file = "src/a.rs", .line = std::nullopt, .symbol = std::nullopt, .required_for = {}},
                                            {.file = "src/b.rs", .line = 4, .symbol = "main", .required_for = {"x", "y"}}};
    EnvDeclaration orphan{.name = "ONLY_READ",
                          .sources = {},
                          .reads = reads,
                          .precedence_warnings = {OrphanCodeReference{{"src/a.rs", "src/b.rs"}}},
                          .authority = Authority::StaleOrUnknown};
    report.declarations = {api, orphan};
    report.orphan_reads = {{"ONLY_READ", reads}};
    // The summary is filled in by hand, not derived from the declarations. Whoever adds a source,
    // read or warning above has to adjust these counts too: now 2 declarations, 5 sources that all
    // belong to API_KEY, and one warning of each of six kinds.
    report.summary.total_declarations = 2;
    report.summary.total_sources = 5;
    report.summary.orphan_reads = 1;
    report.summary.warnings_by_kind = {{"encrypted_decode_blocked", 1}, {"multi_source_value_mismatch", 1},
                                       {"orphan_code_reference", 1},    {"orphan_declaration", 1},
                                       {"sealed_secret_suspected_stale", 1}, {"stale_overrides_fresh", 1}};
    return report;
}

TEST(EnvReportRender, EmptyReport) {
    EXPECT_EQ(render_env_truth_markdown(empty_report()), testing::read_golden("env_truth_empty.md"));
    // The JSON renderer returns its text without the final line break that the golden file has, so
    // the test appends one. The Markdown text is compared as it is.
    EXPECT_EQ(render_env_truth_json(empty_report()) + "\n", testing::read_golden("env_truth_empty.json"));
}

TEST(EnvReportRender, FullReport) {
    EXPECT_EQ(render_env_truth_markdown(full_report()), testing::read_golden("env_truth_full.md"));
    EXPECT_EQ(render_env_truth_json(full_report()) + "\n", testing::read_golden("env_truth_full.json"));
}

// A name holding a backtick, a pipe, raw HTML and a line break stays code:
// each table row keeps its cells and no tag is rendered.
TEST(EnvReportRender, AHostileNameStaysCode) {
    const std::string name = "a`b|<img src=x>\n.ts";
    EnvTruthReport report = empty_report();
    report.roots = {name};
    const EnvReadSite read{.file = name, .line = std::nullopt, .symbol = std::nullopt, .required_for = {}};
    // The same name is put wherever the report takes free text: root, declaration, source path,
    // reference, read site, both paths of the warning, and the orphan read below. A spot that is
    // not escaped then shows up in the checks on the whole text.
    report.declarations = {{.name = name,
                            .sources = {source(EnvSourceKind::DotEnv, name, 1, {EnvValueState::Kind::EnvFrom, name}, 30, true)},
                            .reads = {read},
                            .precedence_warnings = {StaleOverridesFresh{name, name, 1}},
                            .authority = Authority::SemanticGuess}};
    report.orphan_reads = {{name, {read}}};
    const std::string markdown = render_env_truth_markdown(report);
    // The name holds one backtick, so the code span is fenced with two. In the output the pipe
    // becomes a backslash and a pipe, and the line break becomes a backslash and the letter n,
    // which keeps the row on one line.
    EXPECT_NE(markdown.find("| 30 | DotEnv | ``a`b\\|<img src=x>\\n.ts`` | 1 |"), std::string::npos) << markdown;
    // Comparing with an empty list, instead of checking a flag, makes a failure print the
    // offending rows.
    EXPECT_EQ(testing::misshapen_table_rows(markdown), std::vector<std::string>()) << markdown;
    EXPECT_EQ(testing::lines_with_raw_html(markdown), std::vector<std::string>()) << markdown;
}

}  // namespace
}  // namespace corv::analyzer::findings
