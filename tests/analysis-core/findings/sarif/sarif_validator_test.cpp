// Rendered SARIF logs pass the official SARIF validator (the npm package
// @microsoft/sarif-multitool, a dev dependency of this repository). When
// the package is not installed in node_modules the test is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "findings/sarif/sarif_report.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;

// Runs an external SARIF checker on rendered logs and expects no errors from it. A log goes from
// sarif_to_text into a temporary file, the checker writes its verdict as a second SARIF log, and
// validation_errors gathers the results of level error from that. Whether the path built here
// exists decides if the test runs or is skipped.
fs::path validator() {
    return fs::path(CORV_TEST_SOURCE_DIR) / "node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool";
}

// The validator's own log lists one result per problem; errors fail.
std::vector<std::string> validation_errors(const std::string& sarif) {
    testing::TempDir dir;
    const fs::path input = dir.write("input.sarif", sarif);
    const fs::path output = dir.path() / "validation.sarif";
    // The variable lets the .NET tool start on machines without the ICU libraries. The exit code
    // is not consulted; the verdict is taken from the log.
    Result<platform::ProcessResult> run = platform::run_process(
        {.argv = {validator().string(), "validate", input.string(), "-o", output.string()},
         .env_set = {{"DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "1"}},
         .timeout = std::chrono::minutes(2)});
    // A failure to start or to write a log comes back as a list entry, so the comparison with an
    // empty list fails and prints the reason; an empty list here would pass for a valid log.
    if (!run) return {"the validator did not start"};
    std::vector<std::string> errors;
    std::ifstream in(output);
    if (!in) return {"the validator wrote no log: " + run->stderr_text};
    const nlohmann::json log = nlohmann::json::parse(in);
    for (const nlohmann::json& result : log["runs"][0].value("results", nlohmann::json::array())) {
        // A result without a level is a warning by SARIF's default, so it does not count as an
        // error.
        if (result.value("level", "warning") == "error") errors.push_back(result.dump());
    }
    return errors;
}

TEST(SarifValidator, RenderedLogsAreValid) {
    if (!fs::exists(validator())) {
        GTEST_SKIP() << "SARIF validator not installed (npm install in the repository root installs "
                        "@microsoft/sarif-multitool); skipping the schema check";
    }
    EXPECT_EQ(validation_errors(sarif_to_text({})), std::vector<std::string>{});

    const std::vector<DuplicateFinding> duplicates{
        {.symbol = "S", .files = {{"a b#%.ts", 1, std::nullopt}}, .canonical = "a b#%.ts", .severity = "low",
         .reason = std::nullopt}};
    const std::vector<CommandGap> missing{{.name = "save", .locations = {{"src/ui.ts", 0}}}};
    const std::vector<CommandGap> unused{{.name = "load", .locations = {{"src/lib.rs", 7}}}};
    const std::vector<DeadExport> dead{{.file = "src/\xc3\xa9 x.ts", .symbol = "x", .line = 0, .confidence = "high",
                                        .reason = "r", .open_url = std::nullopt, .is_test = false}};
    const std::vector<Cycle> cycles{{"a.ts", "b.ts"}};
    const nlohmann::json events = {
        {"events",
         {{"ghostEmits", nlohmann::json::array({{{"name", "g"}, {"path", "e.ts"}, {"line", 0}}})},
          {"orphanListeners", nlohmann::json::array({{{"name", "o"}, {"path", "l.ts"}, {"line", 4}}})}}}};
    snapshot::Snapshot snapshot;
    EXPECT_EQ(validation_errors(sarif_to_text({duplicates, missing, unused, dead, cycles, &events, &snapshot})),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace corv::analyzer::findings
