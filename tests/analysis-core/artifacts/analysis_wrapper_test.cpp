// analysis.json's wrapper around stand-in per-root documents: key order,
// the run facts, and the documents streamed in root order at their depth.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "artifacts/analysis_wrapper.h"
#include "common/json/value_writer.h"
#include "common/regex/regex.h"
#include "tests/support/golden.h"

namespace corv::analyzer {
namespace {

// All four drift lists are present but empty, so the drift section has the same content in the
// tests below and differences between them come from the other fields.
const nlohmann::json kEmptyDrift = {{"code_only_entrypoints", nlohmann::json::array()},
                                    {"declared_missing", nlohmann::json::array()},
                                    {"declared_unresolved", nlohmann::json::array()},
                                    {"declared_without_marker", nlohmann::json::array()}};

// Each stand-in document names its root.
Result<void> stand_in_document(json::Writer& out, std::size_t index) {
    // One complete, balanced object is written per call at whatever depth the caller has already
    // opened; index 2 gives an object whose root is root-2. Leaving the object open would spoil
    // the array that the wrapper streams these documents into.
    out.begin_object();
    out.key("root");
    out.string("root-" + std::to_string(index));
    out.end_object();
    return success();
}

// Replaces the run's time with a fixed word so that the rest of the text can be compared byte for
// byte with a golden file.
std::string with_fixed_stamp(const std::string& text) {
    // The pattern asks for exactly nine fraction digits and a closing Z, so a stamp of another
    // precision does not match. It is static, which means it is compiled on the first call only.
    static const regex::Regex stamp =
        regex::Regex::must_compile(R"("generatedAt": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}Z")");
    // A missing stamp is reported here with the whole text, before the golden comparison shows a
    // less direct difference. It has to be an EXPECT, because the ASSERT macros return without a
    // value and this function returns a string.
    EXPECT_TRUE(stamp.is_match(text)) << text;
    return stamp.replace_all(text, R"("generatedAt": "STAMP")");
}

// Fields not named in the initializer keep their defaults, so the golden file also fixes what is
// written for absent git facts, no files and no languages. One root is still present, so the
// analysis array is not empty.
TEST(AnalysisWrapper, EmptyRunOutsideGit) {
    const snapshot::GitInfo git;
    const nlohmann::json pipeline = nlohmann::json::object();
    const AnalysisWrapper wrapper{.schema_name = "corvane-json",
                                  .schema_version = "0.11.0",
                                  .git = git,
                                  .root_count = 1,
                                  .write_root_document = stand_in_document,
                                  .pipeline_summary = pipeline,
                                  .entrypoint_drift = kEmptyDrift};
    Result<std::string> text = analysis_wrapper_json(wrapper);
    // Stops the test on an error result, so the dereference below is reached only when there is
    // text.
    ASSERT_TRUE(text);
    EXPECT_EQ(with_fixed_stamp(*text), testing::read_golden("artifact_analysis_empty.json"));
}

TEST(AnalysisWrapper, RunFactsAndDocumentsInRootOrder) {
    // The short name and the owner-qualified name differ on purpose of the check below: the
    // written repo must be acme/shop, not shop.
    const snapshot::GitInfo git{.repo = "shop",
                                .owner_repo = "acme/shop",
                                .branch = "main",
                                .commit = "abc1234",
                                .scan_id = "main@abc1234"};
    std::vector<snapshot::FileAnalysis> files(1);
    files[0].path = "app/w.py";
    files[0].py_race_indicators = {{.line = 2, .concurrency_type = "threading", .pattern = "p", .risk = "r",
                                    .message = "m"}};
    const std::vector<std::string> languages{"py", "ts"};
    const std::vector<findings::Cycle> cycles{{"a.ts", "b.ts"}};
    // The nested braces become an object, since nlohmann::json reads a list of pairs that start
    // with a string as key and value. The result holds an empty risks array and events with
    // ghostEmits 0.
    const nlohmann::json pipeline = {{"risks", nlohmann::json::array()}, {"events", {{"ghostEmits", 0}}}};
    const AnalysisWrapper wrapper{.schema_name = "corvane-json",
                                  .schema_version = "0.11.0",
                                  .git = git,
                                  .file_count = 12,
                                  .line_total = 340,
                                  .languages = languages,
                                  .root_count = 3,
                                  .write_root_document = stand_in_document,
                                  .pipeline_summary = pipeline,
                                  .strict_cycles = cycles,
                                  .files = files,
                                  .entrypoint_drift = kEmptyDrift};
    Result<std::string> text = analysis_wrapper_json(wrapper);
    ASSERT_TRUE(text);
    // Parsing sorts object keys, so the member checks below say nothing about the written order.
    // Only the last comparison, of the raw text with the document printed again, covers order and
    // layout.
    const nlohmann::json document = nlohmann::json::parse(*text);
    // A root count of 3 must call the callback with 0, 1 and 2 in that order; array comparison is
    // sensitive to order, so a swapped pair fails.
    EXPECT_EQ(document["analysis"],
              nlohmann::json::parse(R"([{"root": "root-0"}, {"root": "root-1"}, {"root": "root-2"}])"));
    EXPECT_EQ(document["git"], nlohmann::json::parse(
                                   R"({"branch": "main", "commit": "abc1234", "repo": "acme/shop", "scanId": "main@abc1234"})"));
    EXPECT_EQ(document["stats"], nlohmann::json::parse(R"({"files": 12, "languages": ["py", "ts"], "loc": 340})"));
    EXPECT_EQ(document["circularImports"], nlohmann::json::parse(R"([["a.ts", "b.ts"]])"));
    EXPECT_EQ(document["pipelineSummary"], pipeline);
    EXPECT_EQ(document["pyRaceIndicators"][0]["path"], "app/w.py");
    // Written keys are in byte order, as a sorted parse prints them.
    EXPECT_EQ(*text, json::value_to_text(document));
}

TEST(AnalysisWrapper, FailingRootDocumentFailsTheDocument) {
    const snapshot::GitInfo git;
    const nlohmann::json pipeline = nlohmann::json::object();
    const AnalysisWrapper wrapper{
        .schema_name = "corvane-json",
        .schema_version = "0.11.0",
        .git = git,
        .root_count = 2,
        .write_root_document = [](json::Writer& out, std::size_t index) -> Result<void> {
            // Root 0 has already been written when root 1 fails, so the wrapper must give up the
            // partial text and return the error instead.
            if (index == 1) return Error::custom(ErrorKind::InvalidData, "path is not valid UTF-8");
            return stand_in_document(out, index);
        },
        .pipeline_summary = pipeline,
        .entrypoint_drift = kEmptyDrift};
    Result<std::string> text = analysis_wrapper_json(wrapper);
    ASSERT_FALSE(text);
    // The callback's message has to arrive unchanged, with no prefix added by the wrapper.
    EXPECT_EQ(text.error().message, "path is not valid UTF-8");
}

}  // namespace
}  // namespace corv::analyzer
